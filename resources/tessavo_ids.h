// The ids of Tessavo's resources, shared by the resource script and the program.
#pragma once

#define IDR_MAINMENU 101

#define IDD_ROOM 201
#define IDD_PLANK 202
#define IDD_SLOTS 203

#define IDC_STATIC -1
#define IDC_ROOM_WIDTH 1001
#define IDC_ROOM_HEIGHT 1002
#define IDC_ROOM_GAP 1003
#define IDC_ROOM_SUMMARY 1004
#define IDC_PLANK_WIDTH 1011
#define IDC_PLANK_LENGTH 1012
#define IDC_SLOT_COUNT 1021
#define IDC_SLOT_OFFSETS 1022
#define IDC_MIN_PIECE 1023
#define IDC_MIN_STAGGER 1024
#define IDC_FIT 1025
#define IDC_SLOT_FIGURES 1026
#define IDC_SHORTEST_CARRIED 1027
