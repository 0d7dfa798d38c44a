#include "domain/brain/search_text.h"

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

void appendCodePoint(QString& out, char32_t codePoint) {
    if (QChar::requiresSurrogates(codePoint)) {
        out.append(QChar(QChar::highSurrogate(codePoint)));
        out.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        out.append(QChar(char16_t(codePoint)));
    }
}

} // namespace

QString normalizeSearchText(const QString& text) {
    // Every question scans the whole catalogue through here: one pass, one allocation.
    QString result;
    result.reserve(text.size());
    bool pendingSpace = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        c = c < 0x80 ? (c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c) : QChar::toLower(c);
        if (c < 0x10000 && isQuestionMark(char16_t(c)))
            continue;
        if (QChar::isSpace(c)) {
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace) {
            result.append(u' ');
            pendingSpace = false;
        }
        appendCodePoint(result, c < 0x10000 ? withoutAccent(char16_t(c)) : c);
    }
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
