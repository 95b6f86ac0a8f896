// Message numbers registered by name, unique for the process.
#include <windows.h>

#include <QByteArray>
#include <QHash>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

QHash<QByteArray, UINT> registered;

}  // namespace

UINT WINAPI RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) return 0;
  // Names match as the platform compares them, ignoring case.
  const QByteArray key = QByteArray(name).toLower();
  if (const auto found = registered.constFind(key); found != registered.constEnd()) return *found;
  const UINT number = kFirstRegistered + static_cast<UINT>(registered.size());
  if (number > kLastRegistered) return 0;
  registered.insert(key, number);
  return number;
}
