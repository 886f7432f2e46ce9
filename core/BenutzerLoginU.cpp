/*
 * Decides at program start whether the current Windows user may go on, and keeps the user list and
 * the password digests that this decision needs. CheckUserLogin reads UserAdmin, so the settings,
 * the Windows user name and the list from LoadUserListe have to be in place before it runs. A
 * login passes through the shared UserLogin record: the mode goes in before the window opens and
 * the acceptance is read after it closes. Passwords are checked by deriving the key again from the
 * typed text with the salt and count stored in the digest.
 */
#include "core/BenutzerLoginU.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QMetaObject>
#include <QRandomGenerator>

#include "core/ExtrWork.h"
#include "core/Globals.h"
#include "core/IniWerte.h"
#include "core/ListenU.h"
#include "core/LoginForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Codec.h"
#include "platform/win/SaveFile.h"
#include "platform/win/UserInfo.h"

namespace {

// First part of every new digest, compared exactly when checking. A changed text here makes all
// stored digests fail.
const QString kVerfahren = QStringLiteral("PBKDF2-SHA256");
constexpr int kSaltBytes = 16;
constexpr int kSchluesselBytes = 32;
// The cut applies when a digest is made and when it is checked. Another length would make digests
// of longer passwords stop matching.
constexpr int kPasswortLaenge = 10;
// Characters from position 255 on stay as they are, when scrambling as well as back.
constexpr int kScrambleLaenge = 255;

// The built-in master password as a digest only; the program never holds
// the password itself.
const QString kStandardMasterDigest = QStringLiteral(
    "PBKDF2-SHA256$200000$Eux7LfXUNgAvddPxc1Wqeg==$BWoLhD6JU2zP/kQzqolah5a0PWTN/xLluh+y+ubO1yM=");

std::function<void()> g_terminate;

// The password is the HMAC key, and each block is the XOR of all rounds. One SHA-256 block already
// gives the 32 bytes wanted, so the outer loop runs once with the present key length.
QByteArray pbkdf2(const QByteArray& passwort, const QByteArray& salt, int iterationen)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, passwort);
    QByteArray ergebnis;
    for (quint32 block = 1; ergebnis.size() < kSchluesselBytes; ++block) {
        // The block number follows the salt as four bytes, highest first; block 1 is 00 00 00 01.
        // Another byte order would give other keys.
        const char nummer[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(nummer, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterationen; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        ergebnis += t;
    }
    return ergebnis.left(kSchluesselBytes);
}

// The cut counts QChar units before the conversion, so the result can be longer than 10 bytes: ten
// umlauts give 20.
QByteArray passwortBytes(const QString& text)
{
    return text.left(kPasswortLaenge).toUtf8();
}

// Compares without stopping at the first difference.
bool gleich(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// A printable block of characters and its size: ASCII blank to tilde, and
// the Latin-1 letters and signs (every one of them is in Windows-1252).
bool block(char16_t c, char16_t& basis, int& groesse)
{
    if (c >= 0x20 && c <= 0x7E) {
        basis = 0x20;
        groesse = 0x7E - 0x20 + 1;
        return true;
    }
    if (c >= 0xA0 && c <= 0xFF) {
        basis = 0xA0;
        groesse = 0xFF - 0xA0 + 1;
        return true;
    }
    return false;
}

bool frage(const QString& text)
{
    return ui::MessageDlg(text, ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo) == ui::mrYes;
}

// Acceptance and text are reset before the window opens, so a window closed without a valid
// password cannot leave the result of an earlier login behind.
bool login(const QString& caption, int mode, const QString& userName, QWidget* owner)
{
    TLoginF form(owner);
    form.setWindowTitle(caption);
    UserLogin.Mode = Word(mode);
    form.SetUserName(userName);
    UserLogin.Accepted = false;
    UserLogin.Text.clear();
    ui::dialogs().execModal(form);
    QCoreApplication::processEvents();
    return UserLogin.Accepted;
}

QString userDatei(const QString& ordner)
{
    return PfadPlusDatei(ordner, QStringLiteral("User.dat"));
}

} // namespace

QString PasswortDigest(const QString& text, int iterationen)
{
    // The salt differs on each call, so two digests of one password differ too. Comparing digest
    // strings says nothing; use PasswortPasst.
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray schluessel = pbkdf2(passwortBytes(text), salt, iterationen);
    // Base64 contains no dollar sign, so the four parts can be split again without escaping.
    return kVerfahren + QLatin1Char('$') + QString::number(iterationen) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(schluessel.toBase64());
}

bool PasswortPasst(const QString& text, const QString& digest)
{
    const QStringList teile = digest.split(QLatin1Char('$'));
    if (teile.size() != 4 || teile.at(0) != kVerfahren)
        return false;
    bool ok = false;
    // The count comes from the digest itself, so digests made with another count than today's
    // default still check.
    const int iterationen = teile.at(1).toInt(&ok);
    // The upper bound keeps a damaged setting from stalling the start.
    if (!ok || iterationen < 1 || iterationen > 10'000'000)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(teile.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto soll = QByteArray::fromBase64Encoding(teile.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The key must have exactly the length that pbkdf2 returns, because gleich treats different
    // lengths as unequal.
    if (!salt || !soll || salt.decoded.isEmpty() || soll.decoded.size() != kSchluesselBytes)
        return false;
    return gleich(pbkdf2(passwortBytes(text), salt.decoded, iterationen), soll.decoded);
}

QString StandardMasterDigest()
{
    return kStandardMasterDigest;
}

QString GetWindowsUserName()
{
    return win::GetWindowsUserName().left(29);
}

QString ScrambleUserLine(const QString& line, int index)
{
    QString result = line;
    for (qsizetype pos = 0; pos < result.size() && pos < kScrambleLaenge; ++pos) {
        char16_t basis = 0;
        int groesse = 0;
        const char16_t c = result.at(pos).unicode();
        if (!block(c, basis, groesse))
            continue;
        // A reflection inside the block: applied twice it gives c again.
        const int schluessel = int((qint64(index) * 7 + pos * 13 + 5) % groesse);
        // In C++ the remainder of a negative number is negative, hence the second modulo. With
        // index 0 and position 0 the key is 5: "A" is place 33, 5 - 33 = -28 becomes 67, which is
        // "c". Applied again, 5 - 67 = -62 becomes 33, "A" again.
        const int neu = ((schluessel - (c - basis)) % groesse + groesse) % groesse;
        result[pos] = QChar(char16_t(basis + neu));
    }
    return result;
}

QString UnscrambleUserLine(const QString& line, int index)
{
    return ScrambleUserLine(line, index);
}

void LoadUserListe()
{
    QStringList& liste = UserAdmin.UserListe;
    liste.clear();
    QString datei = userDatei(DBPath);
    if (!QFileInfo::exists(datei))
        datei = userDatei(ProgPath);
    bool ok = false;
    const QStringList zeilen = ReadListFile(datei, &ok);
    if (!ok)
        return;
    // The line number is part of the key, so blank or unwanted lines must not be dropped before
    // this step.
    for (qsizetype i = 0; i < zeilen.size(); ++i)
        liste << UnscrambleUserLine(zeilen.at(i), int(i));
}

// A true result can mean that nothing was written, because the administration is off or the user
// is no administrator.
bool SaveUserListe(bool isAdmin, QString* fehler)
{
    if (!UserAdmin.UA || !isAdmin)
        return true;
    const QString datei = userDatei(DBPath);
    ClearReadOnly(datei);
    QByteArray bytes;
    const QStringList& liste = UserAdmin.UserListe;
    // The whole file is rewritten with the present positions, so entries may be added, removed or
    // moved in the list beforehand.
    for (qsizetype i = 0; i < liste.size(); ++i)
        bytes += win::ToCp1252(ScrambleUserLine(liste.at(i), int(i))) + QByteArrayLiteral("\r\n");
    return win::SaveToFile(datei, bytes, fehler);
}

// An exact comparison: a name listed as "Anna" does not admit "anna".
bool IsUserListed(const QString& userName)
{
    return UserAdmin.UserListe.contains(userName, Qt::CaseSensitive);
}

bool LoginPasswortOK(int mode, const QString& text)
{
    const QString& builtin = UserAdmin.BMP.isEmpty() ? kStandardMasterDigest : UserAdmin.BMP;
    switch (mode) {
    case 0:
        return PasswortPasst(text, UserAdmin.MP) || PasswortPasst(text, builtin);
    case 1:
        return PasswortPasst(text, UserAdmin.UP) || PasswortPasst(text, UserAdmin.MP) || PasswortPasst(text, builtin);
    default:
        return false;
    }
}

bool MasterLogin(const QString& userName, QWidget* owner)
{
    return login(QStringLiteral(" Mirvelo - Master-Login"), 0, userName, owner);
}

bool BenutzerLogin(const QString& userName, QWidget* owner)
{
    return login(QStringLiteral(" Mirvelo - Benutzer-Login"), 1, userName, owner);
}

QString LoginMeldungKeineDatei()
{
    return QStringLiteral(
        "Mirvelo Startfehler!\n\nDie Mirvelo Benutzerverwaltung wird verwendet, es existiert jedoch keine "
        "Benutzerdatei.\nDiese wurde u.U. gelöscht. Mit dem Master-Login können Sie dieses Problem beheben.\n\n"
        "Möchten Sie sich jetzt als Master anmelden?");
}

QString LoginMeldungKeineBenutzer()
{
    return QStringLiteral(
        "Mirvelo Startfehler!\n\nDie Mirvelo Benutzerverwaltung wird verwendet, jedoch sind in der Benutzerdatei "
        "keine Benutzer eingetragen.\nDiese wurden u.U. gelöscht. Mit dem Master-Login können Sie dieses Problem "
        "beheben.\n\nMöchten Sie sich jetzt als Master anmelden?");
}

void SetLoginTerminateHandler(std::function<void()> handler)
{
    g_terminate = std::move(handler);
}

bool HasLoginTerminateHandler()
{
    return bool(g_terminate);
}

// The cases are tried in order: no file, an empty list, a listed user, an unlisted user. A listed
// user needs a password when AL is 1; an unlisted one gets the master login when UseMLIfNoUser is
// set and is refused otherwise.
bool CheckUserLogin(QWidget* owner)
{
    if (!UserAdmin.UA)
        return true;
    const QString& user = UserAdmin.WindowsUser;
    bool weiter = false;
    // Only the data folder counts here, although the list may have come
    // from the program folder.
    if (!QFileInfo::exists(userDatei(DBPath)))
        weiter = frage(LoginMeldungKeineDatei()) && MasterLogin(user, owner);
    else if (UserAdmin.UserListe.isEmpty())
        weiter = frage(LoginMeldungKeineBenutzer()) && MasterLogin(user, owner);
    else if (IsUserListed(user))
        weiter = UserAdmin.AL != 1 || BenutzerLogin(user, owner);
    else
        weiter = UserAdmin.UseMLIfNoUser && MasterLogin(user, owner);
    if (!weiter) {
        QCoreApplication::processEvents();
        // An own handler replaces the quit entirely. The default is queued because a direct quit
        // before the event loop runs would have no effect.
        if (g_terminate)
            g_terminate();
        else if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return weiter;
}
