#pragma once
// Owning handles for the OpenSSL objects the signer and the verifier open:
// each frees its object with OpenSSL's own release function.

#include <openssl/bio.h>
#include <openssl/evp.h>

#include <memory>

struct BioCloser {
    void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct KeyCloser {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextCloser {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

using BioHandle = std::unique_ptr<BIO, BioCloser>;
using KeyHandle = std::unique_ptr<EVP_PKEY, KeyCloser>;
using KeyContextHandle = std::unique_ptr<EVP_PKEY_CTX, ContextCloser>;
