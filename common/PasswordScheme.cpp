#include "PasswordScheme.h"

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

// Lowers the cost of a hash. Only the test support library defines it, so that a suite with
// many logins stays fast; no program links it, so in every program the reference is empty
// and the interactive limits hold.
extern "C" void zur_password_test_cost(unsigned long long *ops, size_t *mem) __attribute__((weak));

namespace common::password {

namespace {

struct Limits {
    unsigned long long ops;
    size_t mem;
};

Limits limits()
{
    Limits l{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
    if (zur_password_test_cost)
        zur_password_test_cost(&l.ops, &l.mem);
    return l;
}

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hash(const QString &clear)
{
    ensureSodium();
    const QByteArray utf8 = clear.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const Limits l = limits();
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), l.ops, l.mem) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

Verdict verify(const QString &stored, const QString &input)
{
    if (stored.isEmpty())
        return input.isEmpty() ? Verdict::Right : Verdict::Wrong;
    if (!isHash(stored))
        return stored == input ? Verdict::RightLegacyClear : Verdict::Wrong;
    ensureSodium();
    const QByteArray s = stored.toLatin1();
    const QByteArray in = input.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), in.constData(), in.size()) == 0 ? Verdict::Right : Verdict::Wrong;
}

} // namespace common::password
