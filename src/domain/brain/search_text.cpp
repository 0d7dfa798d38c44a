#include "domain/brain/search_text.h"

#include <array>

namespace velto {

namespace {

// The letter without its accent; other characters as they are.
char16_t withoutAccent(char16_t c) {
    switch (c) {
    case u'á':
    case u'à':
    case u'ä':
        return u'a';
    case u'é':
    case u'è':
    case u'ë':
        return u'e';
    case u'í':
    case u'ì':
    case u'ï':
        return u'i';
    case u'ó':
    case u'ò':
    case u'ö':
        return u'o';
    case u'ú':
    case u'ù':
    case u'ü':
        return u'u';
    case u'ñ':
        return u'n';
    default:
        return c;
    }
}

bool isQuestionMark(char16_t c) {
    return c == u'¿' || c == u'?' || c == u'¡' || c == u'!';
}

// What an ASCII character becomes: itself in lower case, a space for any blank, nothing for a mark.
constexpr char16_t skipped = 0xFFFF;
constexpr std::array<char16_t, 128> asciiForms = [] {
    std::array<char16_t, 128> forms{};
    for (char16_t c = 0; c < 128; ++c)
        forms[c] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    for (const char16_t blank : {u'\t', u'\n', u'\v', u'\f', u'\r'})
        forms[blank] = u' ';
    forms[u'?'] = skipped;
    forms[u'!'] = skipped;
    return forms;
}();

} // namespace

void normalizeSearchTextInto(QStringView text, QString& out) {
    // Every question scans the whole catalogue through here: written in place into a buffer that the
    // caller keeps, so a scan allocates almost nothing. Twice the room covers any lowered character.
    out.resize(text.size() * 2);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* write = begin;
    bool pendingSpace = false;
    const qsizetype size = text.size();
    const auto put = [&](char16_t c) {
        if (pendingSpace) {
            *write++ = u' ';
            pendingSpace = false;
        }
        *write++ = c;
    };
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            const char16_t form = asciiForms[c];
            if (form == u' ')
                pendingSpace = write != begin;
            else if (form != skipped)
                put(form);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        c = QChar::toLower(c);
        if (c < 0x10000 && isQuestionMark(char16_t(c)))
            continue;
        if (QChar::isSpace(c)) {
            pendingSpace = write != begin;
            continue;
        }
        if (QChar::requiresSurrogates(c)) {
            put(QChar::highSurrogate(c));
            *write++ = QChar::lowSurrogate(c);
        } else {
            put(withoutAccent(char16_t(c)));
        }
    }
    out.resize(write - begin);
}

QString normalizeSearchText(const QString& text) {
    QString result;
    normalizeSearchTextInto(text, result);
    return result;
}

QString singularizeEs(const QString& word) {
    const QString w = word.trimmed();
    if (w.size() <= 3)
        return w;
    if (w.endsWith(u"ces"))
        return w.chopped(3) + u'z';
    if (w.endsWith(u"es") && w.size() > 4 && QStringView(u"dnrljy").contains(w.at(w.size() - 3)))
        return w.chopped(2);
    if (w.endsWith(u's') && !w.endsWith(u"ss"))
        return w.chopped(1);
    return w;
}

} // namespace velto
