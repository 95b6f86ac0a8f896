/*
 * Finds menus and dialogs by id in the scripts under the resource folder, which are parsed
 * together at the first lookup and kept; the first script listed that has the id answers.
 */
#include "win32_resources.h"

#include <QDirIterator>
#include <QFile>

namespace standin {

namespace {

constexpr char kFolder[] = ":/win32/";

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every script, read once: the resources are part of the binary.
const std::vector<ResourceScript>& Scripts() {
  static const std::vector<ResourceScript> scripts = [] {
    std::vector<ResourceScript> read;
    QDirIterator files(QString::fromLatin1(kFolder), {QStringLiteral("*.rc")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      // Keeps the trailing slash, so a header is sought beside its script: for :/win32/a/b.rc the
      // folder is :/win32/a/.
      const QString folder = path.left(path.lastIndexOf(u'/') + 1);
      read.push_back(ReadResourceScript(
          ReadText(path), [&](const QString& name) { return ReadText(folder + name); }));
    }
    return read;
  }();
  return scripts;
}

}  // namespace

std::optional<std::vector<MenuItem>> FindMenuResource(WORD id) {
  for (const ResourceScript& script : Scripts()) {
    if (auto menu = script.menus.find(id); menu != script.menus.end()) return menu->second;
  }
  return std::nullopt;
}

std::optional<DialogTemplate> FindDialogResource(WORD id) {
  for (const ResourceScript& script : Scripts()) {
    // An entry held as nothing also ends the search, so a later script's dialog with the same id
    // is not used.
    if (auto dialog = script.dialogs.find(id); dialog != script.dialogs.end())
      return dialog->second;
  }
  return std::nullopt;
}

}  // namespace standin
