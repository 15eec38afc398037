/*
 * Sends addresses and files through one opener: a test's function when one is set, otherwise
 * QDesktopServices. LaunchBrowser turns engine text into a URL, checks a local file first, and
 * reports failures as launch codes through the host. OpenFile does the same for a path. FileUrl
 * and ManualAddress build the addresses it receives.
 */
#include "desktop/widgets/DesktopLaunch.h"

#include "base/ProgramFolder.h"
#include "desktop/widgets/LaunchMessages.h"
#include "desktop/widgets/Text1252.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace trovella {

namespace {

UrlOpener& Opener() {
    // A function-local static holds one opener shared by all calls; it stays empty until
    // SetUrlOpener.
    static UrlOpener opener;
    return opener;
}

bool Open(const QUrl& url) {
    // An empty std::function tests false, so the desktop opener is used.
    return Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
}

// The address as a URL: text with a scheme stays as it is, anything else is a path.
QUrl UrlOf(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // Requiring a scheme longer than one letter keeps a drive path such as "C:\doc.htm" (scheme
    // "c") as a local file.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(address);
}

} // namespace

void SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

void LaunchBrowser(const std::string& url, Host& host) {
    const QUrl target = UrlOf(FromEngine(url));
    int code = 0;
    // A missing local file is caught before opening, so it reports code 2 instead of reaching the
    // opener.
    if (target.isLocalFile() && !QFileInfo::exists(target.toLocalFile()))
        code = kLaunchFileNotFound;
    else if (!Open(target))
        code = kLaunchNoAssociation;
    if (code != 0)
        host.Message(BrowserLaunchError(code, url), kBrowserLaunchTitle, MsgIcon::Exclamation,
                     MsgButtons::Ok);
}

bool OpenFile(const std::string& path, bool showError, Host& host) {
    const QString local = FromPath(path);
    const bool opened = QFileInfo(local).isFile() && Open(QUrl::fromLocalFile(local));
    if (!opened && showError)
        host.Message(OpenFileError(path), "Error", MsgIcon::Exclamation, MsgButtons::Ok);
    return opened;
}

std::string FileUrl(const std::string& path) {
    return ToEngine(QUrl::fromLocalFile(FromPath(path)).toString(QUrl::FullyEncoded));
}

std::string ManualAddress(const std::string& text) {
    const QString address = FromEngine(text);
    // Empty text, text with "://", and absolute paths are returned unchanged; "manual.htm" becomes
    // the file: URL of that name in the program data folder.
    if (address.isEmpty() || address.contains(QStringLiteral("://")) ||
        QFileInfo(address).isAbsolute())
        return text;
    return FileUrl(JoinPath(ProgramDataFolder(), ToPath(address)));
}

} // namespace trovella
