/*
 * Stores and checks users' passwords as salted PBKDF2 keys in VD_USUAR. add and verify share keyOf
 * for the user code and deriveKey for the password, so both must go through the same steps for a
 * login to match. The salt and iteration count are kept in each row and read back for checking.
 */
#include "servers/settlementserver/SettlementUsers.h"

#include "platform/rtl/SysUtils.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtGlobal>

namespace {

QByteArray randomSalt()
{
    // The buffer starts uninitialized and is filled in 4-byte words: 16 bytes make 4 words.
    // SaltBytes must stay a multiple of 4, or the last bytes would not be filled.
    QByteArray salt(SettlementUsers::SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          salt.size() / qsizetype(sizeof(quint32)));
    return salt;
}

// Compares in time that depends on the length only.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differing bits are gathered over the whole length instead of stopping at the first mismatch;
    // one differing byte leaves the result nonzero.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

SettlementUsers::SettlementUsers(QSqlDatabase database)
    : m_database(database)
{
}

// " ana " and "ANA" both become "ANA", the form in which codes are stored and looked up.
QString SettlementUsers::keyOf(const QString &userCode)
{
    return userCode.trimmed().toUpper();
}

QByteArray SettlementUsers::deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    // Changing the hash, the text encoding or KeyBytes would make every stored key fail to match.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, KeyBytes);
}

void SettlementUsers::add(const QString &userCode, const QString &password)
{
    const QByteArray salt = randomSalt();
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO VD_USUAR (COD_USUA, SAL_USUA, CLA_USUA, ITE_USUA) "
                                 "VALUES (?, ?, ?, ?)"));
    query.addBindValue(keyOf(userCode));
    // Salt and key are stored as hex text, 32 and 64 characters long, which verify decodes again.
    query.addBindValue(QString::fromLatin1(salt.toHex()));
    query.addBindValue(QString::fromLatin1(deriveKey(password, salt, Iterations).toHex()));
    // The count is saved with the row, so raising Iterations later leaves existing users able to
    // log in.
    query.addBindValue(Iterations);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
}

bool SettlementUsers::verify(const QString &userCode, const QString &password)
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("SELECT SAL_USUA, CLA_USUA, ITE_USUA FROM VD_USUAR WHERE COD_USUA = ?"));
    query.addBindValue(keyOf(userCode));
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    if (!query.next()) {
        // The derived key is discarded; it is computed only for the time it takes.
        deriveKey(password, QByteArray(SaltBytes, '\0'), Iterations);
        return false;
    }
    const QByteArray salt = QByteArray::fromHex(query.value(0).toString().toLatin1());
    const QByteArray stored = QByteArray::fromHex(query.value(1).toString().toLatin1());
    const int iterations = query.value(2).toInt();
    // A row without a usable salt or count is refused before any derivation.
    if (iterations <= 0 || salt.isEmpty())
        return false;
    return sameBytes(deriveKey(password, salt, iterations), stored);
}

void SettlementUsers::seedDemoUser()
{
    const QString password = qEnvironmentVariable("REINPAY_DEMO_PASSWORD");
    if (password.isEmpty())
        return;
    QString user = qEnvironmentVariable("REINPAY_DEMO_USER");
    if (user.trimmed().isEmpty())
        user = QStringLiteral("DEMO");

    // The lookup comes first because add replaces an existing row and would overwrite a password
    // already set for this user.
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("SELECT 1 FROM VD_USUAR WHERE COD_USUA = ?"));
    query.addBindValue(keyOf(user));
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    if (!query.next())
        add(user, password);
}
