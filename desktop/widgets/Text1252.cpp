/*
 * Conversions at the window boundary. Engine text maps each byte through the 1252 table to one
 * UTF-16 unit. Text going back goes through UTF-8 to 1252. Paths use Qt's file-name encoding.
 */
#include "desktop/widgets/Text1252.h"

#include "base/Codec1252.h"

#include <QFile>

namespace trovella {

QString FromEngine(const std::string& text) {
    QString out;
    // One QChar per byte, so the output is exactly as long as the input.
    out.reserve(static_cast<qsizetype>(text.size()));
    for (unsigned char c : text)
        out += QChar(static_cast<char16_t>(CodePointOf1252(c)));
    return out;
}

std::string ToEngine(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8To1252(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string ToPath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString ForTextBox(const std::string& text) {
    const std::string utf8 = Utf8FromShownText(text);
    QString out = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // CR LF is replaced first, so "a\r\nb" becomes "a\nb", not "a\n\nb"; the CRs left after that
    // are lone ones.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QChar('\r'), QChar('\n'));
    return out;
}

} // namespace trovella
