#include <sodium.h>

// The password hash at its lowest cost in every test executable (see PasswordScheme.cpp).
extern "C" void zur_password_test_cost(unsigned long long *ops, size_t *mem)
{
    *ops = crypto_pwhash_OPSLIMIT_MIN;
    *mem = crypto_pwhash_MEMLIMIT_MIN;
}
