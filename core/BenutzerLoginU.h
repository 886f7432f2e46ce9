#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The optional gate at start: with the user administration on, only
// Windows users named in the user list (User.dat) may work with the
// program, optionally after typing the common user password; the master
// password opens it for anybody and repairs a lost user list.
//
// Passwords are never kept or compared in the clear: each is stored as a
// salted PBKDF2-HMAC-SHA256 digest, "PBKDF2-SHA256$<iterations>$<salt>$<key>"
// (salt and key in Base64). This holds for the master password (MP), the
// user password (UP) and the built-in master password, whose digest is a
// setting (BMP) with a default built into the program.

// Iterations of new digests.
constexpr int kPasswortIterationen = 200000;

// Only the first 10 characters of a password count (the login field takes
// no more). A fresh random salt each time.
QString PasswortDigest(const QString& text, int iterationen = kPasswortIterationen);
// True when text gives digest; false for an empty or malformed digest.
bool PasswortPasst(const QString& text, const QString& digest);
// Digest of the built-in master password, used while no BMP is set.
QString StandardMasterDigest();

// Logon name of the user running the program, at most 29 characters.
QString GetWindowsUserName();

// User.dat: one logon name per line, each line scrambled with its index
// (a reversible character transform: it keeps names from showing at a
// glance and is no protection; the file holds nothing secret).
QString ScrambleUserLine(const QString& line, int index);
QString UnscrambleUserLine(const QString& line, int index);
// Loads UserAdmin.UserListe from the data folder or, when the file is not
// there, the program folder; a list that cannot be found stays empty.
void LoadUserListe();
// Saves the list to the data folder when the user administration is on
// and isAdmin (the current user may administer the machine); true when
// there was nothing to save.
[[nodiscard]] bool SaveUserListe(bool isAdmin, QString* fehler = nullptr);

bool IsUserListed(const QString& userName);

// The password check of the login window, by UserLogin.Mode: 0 master
// login (master or built-in master password), 1 user login (user, master
// or built-in master password); any other mode accepts nothing.
bool LoginPasswortOK(int mode, const QString& text);

// Show the login window (TLoginF) modally; true when it accepted a password.
bool MasterLogin(const QString& userName, QWidget* owner = nullptr);
bool BenutzerLogin(const QString& userName, QWidget* owner = nullptr);

// The start gate. Returns true when the program goes on; otherwise the
// terminate handler runs (by default a queued quit, so the start-up runs
// to its end and the program ends when its event loop begins).
bool CheckUserLogin(QWidget* owner = nullptr);
void SetLoginTerminateHandler(std::function<void()> handler);
bool HasLoginTerminateHandler();

// The two start messages of the gate.
QString LoginMeldungKeineDatei();
QString LoginMeldungKeineBenutzer();
