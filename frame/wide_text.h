// The one place where the two platforms differ in spelling: a UTF-16 string
// literal is L"..." where wchar_t is 16 bits wide (Windows) and u"..." elsewhere.
#pragma once

#ifdef _WIN32
#define WIDE(text) L##text
#else
#define WIDE(text) u##text
#endif
