/*
 * Turns .rc text into the item tree of one menu in a single forward pass. Parser holds one token
 * of lookahead, pulled from Tokens, and descends through Block and Item, which call each other for
 * nested popups. Tokens records #define values while it skips blanks, so a name resolves only once
 * its #define has been passed. Text outside this small grammar ends the search with nullopt, even
 * when the wanted menu stands further down.
 */
#include "win32_menu_resource.h"

#include <QHash>
#include <QStringList>

namespace standin {

namespace {

// Done marks the end of the text and also an unterminated string, so the parser has one kind to
// stop on.
struct Token {
  enum class Kind { Word, String, Comma, Begin, End, Done };
  Kind kind;
  QString text;
};

// Splits .rc text into tokens. Preprocessor lines are consumed here: #define
// records a value, every other directive (#pragma code_page) changes nothing
// for a UTF-8 file.
class Tokens {
 public:
  explicit Tokens(const QString& source) : source_(source) {}

  Token Next() {
    SkipBlanks();
    if (at_ >= source_.size()) return {Token::Kind::Done, {}};
    const QChar c = source_[at_];
    if (c == u',') return Single(Token::Kind::Comma);
    if (c == u'{') return Single(Token::Kind::Begin);
    if (c == u'}') return Single(Token::Kind::End);
    if (c == u'"') return String();
    const qsizetype start = at_;
    while (at_ < source_.size() && !source_[at_].isSpace() &&
           !QStringLiteral(",{}\"").contains(source_[at_]))
      ++at_;
    QString word = source_.mid(start, at_ - start);
    if (word == u"BEGIN") return {Token::Kind::Begin, word};
    if (word == u"END") return {Token::Kind::End, word};
    return {Token::Kind::Word, word};
  }

  // A number, or a name #defined as one (through further names if need be).
  std::optional<WORD> Value(const QString& word) const {
    QString text = word;
    // The limit of 16 steps ends a cycle such as A defined as B and B as A; the name left over
    // then fails as a number.
    for (int depth = 0; depth < 16 && defines_.contains(text); ++depth) text = defines_[text];
    if (text.endsWith(u'L') || text.endsWith(u'l')) text.chop(1);
    bool ok = false;
    // Base 0 reads the prefix as C does: 0x10 is 16 and 010 is 8. A value such as 65536 is refused
    // below, not cut down to 0.
    const uint value = text.toUInt(&ok, 0);
    if (!ok || value > 0xFFFF) return std::nullopt;
    return static_cast<WORD>(value);
  }

 private:
  Token Single(Token::Kind kind) { return {kind, QString(source_[at_++])}; }

  // "" stands for one quote; \t separates an item's shortcut text, \\ is a backslash.
  Token String() {
    QString text;
    ++at_;
    while (at_ < source_.size()) {
      const QChar c = source_[at_++];
      // A doubled quote continues the string, so "a""b" yields a"b; a lone one ends it.
      if (c == u'"') {
        if (at_ < source_.size() && source_[at_] == u'"') {
          text += u'"';
          ++at_;
          continue;
        }
        return {Token::Kind::String, text};
      }
      // Only these two escapes are translated. Before another character the backslash stays in the
      // text as written.
      if (c == u'\\' && at_ < source_.size() && (source_[at_] == u't' || source_[at_] == u'\\')) {
        text += source_[at_++] == u't' ? u'\t' : u'\\';
        continue;
      }
      text += c;
    }
    return {Token::Kind::Done, {}};  // an unterminated string ends the file
  }

  void SkipBlanks() {
    for (;;) {
      while (at_ < source_.size() && source_[at_].isSpace()) ++at_;
      if (source_.mid(at_, 2) == u"//") {
        SkipLine();
      } else if (source_.mid(at_, 2) == u"/*") {
        const qsizetype end = source_.indexOf(u"*/", at_ + 2);
        at_ = end < 0 ? source_.size() : end + 2;
      } else if (at_ < source_.size() && source_[at_] == u'#' && AtLineStart()) {
        Directive(SkipLine());
      } else {
        return;
      }
    }
  }

  // Only white space may precede the # on its line. Elsewhere, even after a block comment, it
  // starts an ordinary word.
  bool AtLineStart() const {
    for (qsizetype i = at_ - 1; i >= 0 && source_[i] != u'\n'; --i) {
      if (!source_[i].isSpace()) return false;
    }
    return true;
  }

  QString SkipLine() {
    const qsizetype end = source_.indexOf(u'\n', at_);
    const QString line = source_.mid(at_, end < 0 ? -1 : end - at_);
    at_ = end < 0 ? source_.size() : end + 1;
    return line;
  }

  void Directive(const QString& line) {
    const QStringList parts = line.mid(1).simplified().split(u' ');
    // "#define ID_OPEN 40" gives three parts and records 40 under ID_OPEN. A #define without a
    // value has two parts and is ignored.
    if (parts.size() >= 3 && parts[0] == u"define") defines_[parts[1]] = parts.mid(2).join(u' ');
  }

  // Held by reference: the text must outlive the parser, as FindMenuInSource's argument does.
  const QString& source_;
  qsizetype at_ = 0;
  QHash<QString, QString> defines_;
};

class Parser {
 public:
  explicit Parser(const QString& source) : tokens_(source) { Advance(); }

  std::optional<std::vector<MenuItem>> Find(WORD id) {
    while (token_.kind != Token::Kind::Done) {
      if (token_.kind != Token::Kind::Word) return std::nullopt;
      if (token_.text == u"LANGUAGE") {
        if (!SkipLanguage()) return std::nullopt;
        continue;
      }
      // The value is taken before Advance replaces the token. A name that is no number gives
      // nullopt, which equals no id, so that menu is parsed and passed over.
      const std::optional<WORD> name = tokens_.Value(token_.text);
      Advance();
      if (token_.kind != Token::Kind::Word || token_.text != u"MENU") return std::nullopt;
      Advance();
      std::optional<std::vector<MenuItem>> items = Block();
      if (!items) return std::nullopt;
      if (name == id) return items;
    }
    return std::nullopt;
  }

 private:
  void Advance() { token_ = tokens_.Next(); }

  // Moves on only when the kind matches; on a mismatch the token stays for the caller to examine.
  bool Take(Token::Kind kind) {
    if (token_.kind != kind) return false;
    Advance();
    return true;
  }

  // LANGUAGE lang, sublang: nothing here depends on it.
  bool SkipLanguage() {
    Advance();
    return Take(Token::Kind::Word) && Take(Token::Kind::Comma) && Take(Token::Kind::Word);
  }

  std::optional<std::vector<MenuItem>> Block() {
    if (!Take(Token::Kind::Begin)) return std::nullopt;
    std::vector<MenuItem> items;
    // Text that runs out before END cannot loop here: Item refuses the Done token.
    while (!Take(Token::Kind::End)) {
      std::optional<MenuItem> item = Item();
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
    }
    return items;
  }

  // An item of this kind with the current token's text (a separator has none).
  MenuItem Named(MenuItem::Kind kind) const {
    // Reads the current token, so a popup or command must be built before Advance moves past its
    // string.
    MenuItem item;
    item.kind = kind;
    if (kind != MenuItem::Kind::Separator) item.text = token_.text;
    return item;
  }

  std::optional<MenuItem> Item() {
    if (token_.kind != Token::Kind::Word) return std::nullopt;
    const QString keyword = token_.text;
    Advance();
    if (keyword == u"POPUP") {
      if (token_.kind != Token::Kind::String) return std::nullopt;
      MenuItem popup = Named(MenuItem::Kind::Popup);
      Advance();
      std::optional<std::vector<MenuItem>> items = Block();
      if (!items) return std::nullopt;
      popup.items = std::move(*items);
      return popup;
    }
    if (keyword != u"MENUITEM") return std::nullopt;
    if (token_.kind == Token::Kind::Word && token_.text == u"SEPARATOR") {
      Advance();
      return Named(MenuItem::Kind::Separator);
    }
    if (token_.kind != Token::Kind::String) return std::nullopt;
    MenuItem command = Named(MenuItem::Kind::Command);
    Advance();
    // The id is the last thing an item may have. A further comma would reach the next Item call,
    // which wants a word, and fail the whole menu.
    if (!Take(Token::Kind::Comma) || token_.kind != Token::Kind::Word) return std::nullopt;
    const std::optional<WORD> id = tokens_.Value(token_.text);
    if (!id) return std::nullopt;
    command.id = *id;
    Advance();
    return command;
  }

  Tokens tokens_;
  Token token_;
};

}  // namespace

std::optional<std::vector<MenuItem>> FindMenuInSource(const QString& source, WORD id) {
  return Parser(source).Find(id);
}

}  // namespace standin
