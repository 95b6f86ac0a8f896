/*
 * Turns .rc text into menus and dialogs in one forward pass. Tokens cuts the text into words,
 * strings and punctuation and gathers #define values on the way. Parser holds one token of
 * lookahead and works by recursive descent: a method that succeeds leaves the current token just
 * past what it read. A syntax error travels up as an empty optional until Read stops and returns
 * the resources finished before it. Names are looked up as they are met, so a #define or #include
 * must stand above the resource that uses it.
 */
#include "win32_resource_script.h"

#include <QHash>
#include <QStringList>

namespace standin {

namespace {

struct Token {
  enum class Kind { Word, String, Comma, Begin, End, Done };
  Kind kind;
  // For a string, the content without its quotes and with its escapes resolved; empty for Done.
  QString text;
};

// Splits .rc text into tokens. Preprocessor lines are consumed here: #define
// records a value, #include "file" takes the file's #defines, and every other
// directive (#include <windows.h>, #pragma code_page) changes nothing for a
// UTF-8 file whose only system names are the ones defined below.
class Tokens {
 public:
  Tokens(const QString& source, const std::function<QString(const QString&)>& include)
      : source_(source), include_(include) {
    // What the scripts take from <windows.h>.
    defines_[QStringLiteral("IDOK")] = QString::number(IDOK);
    defines_[QStringLiteral("IDCANCEL")] = QString::number(IDCANCEL);
  }

  Token Next() {
    SkipBlanks();
    if (at_ >= source_.size()) return {Token::Kind::Done, {}};
    const QChar c = source_[at_];
    if (c == u',') return Single(Token::Kind::Comma);
    if (c == u'{') return Single(Token::Kind::Begin);
    if (c == u'}') return Single(Token::Kind::End);
    if (c == u'"') return String();
    const qsizetype start = at_;
    // A word runs to a blank, comma, brace or quote, so flags written as A|B stay one word and a
    // minus sign stays with its number.
    while (at_ < source_.size() && !source_[at_].isSpace() &&
           !QStringLiteral(",{}\"").contains(source_[at_]))
      ++at_;
    QString word = source_.mid(start, at_ - start);
    if (word == u"BEGIN") return {Token::Kind::Begin, word};
    if (word == u"END") return {Token::Kind::End, word};
    return {Token::Kind::Word, word};
  }

  // A number from -32768 to 65535, or a name #defined as one (through further
  // names if need be).
  std::optional<int> Value(const QString& word) const {
    QString text = word;
    // Each step follows one name: with #define A B and #define B 100L, A leads to 100L, and to 100
    // once the suffix is cut. The limit of 16 steps ends a name defined through itself, which then
    // fails as a number.
    for (int depth = 0; depth < 16 && defines_.contains(text); ++depth) text = defines_[text];
    if (text.endsWith(u'L') || text.endsWith(u'l')) text.chop(1);
    const bool negative = text.startsWith(u'-');
    if (negative) text.remove(0, 1);
    bool ok = false;
    // Base 0 reads 0x10 as 16. The sign is already off, so the bound depends on it: -32768 passes
    // as 0x8000, while -32769 gives nothing.
    const uint value = text.toUInt(&ok, 0);
    if (!ok || value > (negative ? 0x8000u : 0xFFFFu)) return std::nullopt;
    return negative ? -static_cast<int>(value) : static_cast<int>(value);
  }

 private:
  Token Single(Token::Kind kind) { return {kind, QString(source_[at_++])}; }

  // "" stands for one quote; \t separates an item's shortcut text, \\ is a backslash.
  Token String() {
    QString text;
    ++at_;
    while (at_ < source_.size()) {
      const QChar c = source_[at_++];
      // A quote ends the string unless another follows at once: "say ""hi""" reads as say "hi".
      if (c == u'"') {
        if (at_ < source_.size() && source_[at_] == u'"') {
          text += u'"';
          ++at_;
          continue;
        }
        return {Token::Kind::String, text};
      }
      // A backslash before anything else is kept as text, so \n stays two characters.
      if (c == u'\\' && at_ < source_.size() && (source_[at_] == u't' || source_[at_] == u'\\')) {
        text += source_[at_++] == u't' ? u'\t' : u'\\';
        continue;
      }
      text += c;
    }
    return {Token::Kind::Done, {}};  // an unterminated string ends the file
  }

  // Loops because a comment or directive may be followed by more of either. On return at_ is at
  // the start of a token or at the end of the text.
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

  // Blanks may stand before the #. After other text on the line, # is an ordinary character of a
  // word.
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
    if (parts.size() >= 3 && parts[0] == u"define") defines_[parts[1]] = parts.mid(2).join(u' ');
    // The header's tokens are thrown away; drawing them to the end is what runs its directives. It
    // starts without this file's names, yet a header value that refers to one still resolves,
    // because values are kept as text and looked up only in Value. For a name in both, the
    // header's value wins. The depth limit ends files that include each other.
    if (parts.size() == 2 && parts[0] == u"include" && parts[1].startsWith(u'"') &&
        parts[1].endsWith(u'"') && include_depth_ < 8) {
      const QString included = include_(parts[1].mid(1, parts[1].size() - 2));
      Tokens header(included, include_);
      header.include_depth_ = include_depth_ + 1;
      while (header.Next().kind != Token::Kind::Done) {
      }
      defines_.insert(header.defines_);
    }
  }

  // References, not copies: the text and the include function must outlive this object.
  const QString& source_;
  const std::function<QString(const QString&)>& include_;
  qsizetype at_ = 0;
  int include_depth_ = 0;
  QHash<QString, QString> defines_;
};

class Parser {
 public:
  Parser(const QString& source, const std::function<QString(const QString&)>& include)
      : tokens_(source, include) {
    // Loads the first token, since the reading methods expect token_ to be filled.
    Advance();
  }

  ResourceScript Read() {
    ResourceScript script;
    while (token_.kind == Token::Kind::Word) {
      if (token_.text == u"LANGUAGE") {
        if (!SkipLanguage()) break;
        continue;
      }
      const std::optional<int> name = tokens_.Value(token_.text);
      Advance();
      // A negative id is refused before the cast, which would turn -1 into 65535.
      if (!name || *name < 0 || token_.kind != Token::Kind::Word) break;
      const WORD id = static_cast<WORD>(*name);
      const QString type = token_.text;
      Advance();
      if (type == u"MENU") {
        std::optional<std::vector<MenuItem>> items = Block();
        if (!items) break;
        script.menus.emplace(id, std::move(*items));
      } else if (type == u"DIALOGEX") {
        bool well_formed = true;
        std::optional<DialogTemplate> dialog = Dialog(well_formed);
        if (!well_formed) break;
        // A dialog that cannot be shown is stored as nothing and reading goes on. emplace keeps
        // the first of two dialogs with the same id, as it does for menus.
        script.dialogs.emplace(id, std::move(dialog));
      } else {
        break;
      }
    }
    return script;
  }

 private:
  void Advance() { token_ = tokens_.Next(); }

  // Steps on only when the kind matches, so a caller can try for an optional comma and, on false,
  // carry on with the same token.
  bool Take(Token::Kind kind) {
    if (token_.kind != kind) return false;
    Advance();
    return true;
  }

  bool IsWord(const char16_t* word) const {
    return token_.kind == Token::Kind::Word && token_.text == word;
  }

  // LANGUAGE lang, sublang: nothing here depends on it.
  bool SkipLanguage() {
    Advance();
    return Take(Token::Kind::Word) && Take(Token::Kind::Comma) && Take(Token::Kind::Word);
  }

  std::optional<int> Number() {
    if (token_.kind != Token::Kind::Word) return std::nullopt;
    const std::optional<int> value = tokens_.Value(token_.text);
    if (value) Advance();
    return value;
  }

  // Numbers separated by commas, as many as asked for.
  std::optional<std::vector<int>> Numbers(int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
      if (i > 0 && !Take(Token::Kind::Comma)) return std::nullopt;
      const std::optional<int> number = Number();
      if (!number) return std::nullopt;
      numbers.push_back(*number);
    }
    return numbers;
  }

  // The script's x, y, cx, cy match QRect's left, top, width, height: 7, 9, 40, 8 is 40 wide and 8
  // high at (7, 9).
  std::optional<QRect> Rectangle() {
    const std::optional<std::vector<int>> n = Numbers(4);
    if (!n) return std::nullopt;
    return QRect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
  }

  // A style: flag names joined by |, which nothing here reads; it ends at a
  // comma or at the next statement's keyword.
  void SkipStyle(const QStringList& keywords) {
    while (token_.kind == Token::Kind::Word && !keywords.contains(token_.text)) Advance();
  }

  std::optional<std::vector<MenuItem>> Block() {
    if (!Take(Token::Kind::Begin)) return std::nullopt;
    std::vector<MenuItem> items;
    // At the end of the text Item gives nothing, so a block without END fails instead of looping.
    while (!Take(Token::Kind::End)) {
      std::optional<MenuItem> item = Item();
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
    }
    return items;
  }

  // An item of this kind with the current token's text (a separator has none).
  MenuItem Named(MenuItem::Kind kind) const {
    MenuItem item;
    item.kind = kind;
    if (kind != MenuItem::Kind::Separator) item.text = token_.text;
    return item;
  }

  // A POPUP calls Block, which calls Item again, so menus nest as the script does. A failure at
  // any depth makes the whole menu fail.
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
    if (IsWord(u"SEPARATOR")) {
      Advance();
      return Named(MenuItem::Kind::Separator);
    }
    if (token_.kind != Token::Kind::String) return std::nullopt;
    MenuItem command = Named(MenuItem::Kind::Command);
    Advance();
    if (!Take(Token::Kind::Comma)) return std::nullopt;
    const std::optional<int> id = Number();
    if (!id || *id < 0) return std::nullopt;
    command.id = static_cast<WORD>(*id);
    return command;
  }

  // name DIALOGEX x, y, cx, cy [, help id], its statements, then its controls
  // between BEGIN and END. Nothing when a statement or control is one the
  // reader does not show; well_formed tells whether the resource could be
  // passed over at all.
  std::optional<DialogTemplate> Dialog(bool& well_formed) {
    static const QStringList statements = {QStringLiteral("STYLE"),    QStringLiteral("EXSTYLE"),
                                           QStringLiteral("CAPTION"),  QStringLiteral("FONT"),
                                           QStringLiteral("LANGUAGE"), QStringLiteral("BEGIN")};
    // Set first, so that the early returns below report a malformed resource; only a dialog read
    // through to END turns it true.
    well_formed = false;
    DialogTemplate dialog;
    const std::optional<QRect> units = Rectangle();
    if (!units) return std::nullopt;
    // The position is dropped: the client area keeps its size and starts at 0, 0.
    dialog.units = QRect(0, 0, units->width(), units->height());
    if (Take(Token::Kind::Comma) && !Number()) return std::nullopt;
    bool showable = true;
    while (token_.kind == Token::Kind::Word) {
      const QString statement = token_.text;
      Advance();
      // A CAPTION without a string fails this test and ends in the last branch, as a malformed
      // dialog.
      if (statement == u"CAPTION" && token_.kind == Token::Kind::String) {
        dialog.caption = token_.text;
        Advance();
      } else if (statement == u"FONT") {
        const std::optional<int> points = Number();
        if (!points || !Take(Token::Kind::Comma) || token_.kind != Token::Kind::String)
          return std::nullopt;
        dialog.font_points = *points;
        dialog.font_face = token_.text;
        Advance();
        // Further numbers, such as the weight, may follow the face name; they are checked and
        // dropped.
        while (Take(Token::Kind::Comma)) {
          if (!Number()) return std::nullopt;
        }
      } else if (statement == u"STYLE" || statement == u"EXSTYLE") {
        SkipStyle(statements);
      } else if (statement == u"LANGUAGE") {
        // The keyword is already taken here, so SkipLanguage, which begins by stepping past it,
        // does not fit.
        if (!Take(Token::Kind::Word) || !Take(Token::Kind::Comma) || !Take(Token::Kind::Word))
          return std::nullopt;
      } else {
        return std::nullopt;  // MENU, CLASS and the like: not even passed over
      }
    }
    if (!Take(Token::Kind::Begin)) return std::nullopt;
    while (!Take(Token::Kind::End)) {
      // Control fails at the end of the text and SkipToStatement stays there, so without this test
      // the loop would not end.
      if (token_.kind == Token::Kind::Done) return std::nullopt;
      std::optional<DialogControlTemplate> control = Control();
      if (!control) {
        // One refused control is enough to give up the dialog, but reading goes on to END so that
        // the resources after it can still be read.
        showable = false;
        SkipToStatement();
        continue;
      }
      dialog.controls.push_back(std::move(*control));
    }
    well_formed = true;
    if (!showable) return std::nullopt;
    return dialog;
  }

  // Keywords that begin a control, including ones Control refuses. They must be listed too, as
  // SkipStyle would otherwise swallow them as further flags of the control before.
  static const QStringList& ControlKeywords() {
    static const QStringList keywords = {
        QStringLiteral("LTEXT"),        QStringLiteral("EDITTEXT"),
        QStringLiteral("PUSHBUTTON"),   QStringLiteral("DEFPUSHBUTTON"),
        QStringLiteral("CONTROL"),      QStringLiteral("RTEXT"),
        QStringLiteral("CTEXT"),        QStringLiteral("GROUPBOX"),
        QStringLiteral("CHECKBOX"),     QStringLiteral("COMBOBOX"),
        QStringLiteral("LISTBOX"),      QStringLiteral("SCROLLBAR"),
        QStringLiteral("ICON"),         QStringLiteral("RADIOBUTTON"),
        QStringLiteral("AUTOCHECKBOX"), QStringLiteral("AUTORADIOBUTTON")};
    return keywords;
  }

  // Past a control the reader does not show, to the next control or END.
  void SkipToStatement() {
    // Steps first, as the current token may be the very keyword that Control refused.
    do {
      Advance();
    } while (token_.kind != Token::Kind::Done && token_.kind != Token::Kind::End &&
             !(token_.kind == Token::Kind::Word && ControlKeywords().contains(token_.text)));
  }

  // LTEXT "text", id, x, y, cx, cy [, style [, extended style]], and the same
  // for the push buttons; EDITTEXT id, x, y, cx, cy [, ...].
  std::optional<DialogControlTemplate> Control() {
    if (token_.kind != Token::Kind::Word) return std::nullopt;
    DialogControlTemplate control;
    const QString keyword = token_.text;
    if (keyword == u"LTEXT") {
      control.kind = DialogControlTemplate::Kind::Label;
    } else if (keyword == u"EDITTEXT") {
      control.kind = DialogControlTemplate::Kind::Edit;
    } else if (keyword == u"PUSHBUTTON") {
      control.kind = DialogControlTemplate::Kind::PushButton;
    } else if (keyword == u"DEFPUSHBUTTON") {
      control.kind = DialogControlTemplate::Kind::DefaultPushButton;
    } else {
      return std::nullopt;
    }
    Advance();
    if (control.kind != DialogControlTemplate::Kind::Edit) {
      if (token_.kind != Token::Kind::String) return std::nullopt;
      control.text = token_.text;
      Advance();
      if (!Take(Token::Kind::Comma)) return std::nullopt;
    }
    const std::optional<int> id = Number();
    if (!id || !Take(Token::Kind::Comma)) return std::nullopt;
    // Kept as an int, so unlike a menu id it may be negative: LTEXT "Name:", -1, 7, 9, 40, 8 gives
    // id -1.
    control.id = *id;
    const std::optional<QRect> units = Rectangle();
    if (!units) return std::nullopt;
    control.units = *units;
    // The first style may be empty: in ", , FLAG" the first SkipStyle stops at once at the second
    // comma, and the second passes over FLAG.
    for (int styles = 0; styles < 2 && Take(Token::Kind::Comma); ++styles)
      SkipStyle(ControlKeywords());
    return control;
  }

  Tokens tokens_;
  Token token_;
};

}  // namespace

// The parser lives only for this expression, so its references to both arguments stay valid
// throughout.
ResourceScript ReadResourceScript(const QString& source,
                                  const std::function<QString(const QString&)>& include) {
  return Parser(source, include).Read();
}

}  // namespace standin
