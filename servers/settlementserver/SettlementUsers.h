#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// The users the settlement server lets in. A password is never stored: each user has
// a random salt and the key that PBKDF2 (HMAC-SHA-256, many iterations) derives from
// the password and that salt; a login derives the key again and compares.
class SettlementUsers
{
public:
    static constexpr int Iterations = 120000;
    static constexpr int SaltBytes = 16;
    static constexpr int KeyBytes = 32;

    explicit SettlementUsers(QSqlDatabase database);

    // Stores the user (code compared without letter case and surrounding blanks) with
    // a fresh salt, replacing an earlier password. Raises EDatabaseError.
    void add(const QString &userCode, const QString &password);

    // True when the user exists and the password is the one stored. An unknown user
    // costs the same derivation as a known one, so the answer's time tells nothing.
    bool verify(const QString &userCode, const QString &password);

    static QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations);

    // The demonstration user of REINPAY_DEMO_USER (default "DEMO") with the password
    // of REINPAY_DEMO_PASSWORD, stored when that variable is set and the user is not
    // there yet; nothing happens without it.
    void seedDemoUser();

private:
    static QString keyOf(const QString &userCode);

    QSqlDatabase m_database;
};
