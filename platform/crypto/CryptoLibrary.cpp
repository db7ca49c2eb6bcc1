// The functions of OpenSSL's libcrypto that the toolkit calls, loaded on the first call:
// a plain, unencrypted file is read and written without the library.
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include "platform/rtl/SystemLibrary.h"

// Lists the libcrypto entry points as a table, each entry giving the result type, the name, the
// parameter list and the same parameters again as call arguments, in the same order. This define
// names the library for the entries below it. Names are those of real functions, not of the header
// macros that callers write: OPENSSL_free becomes CRYPTO_free with a file and line, and the typed
// sk_X509 calls become the OPENSSL_sk ones. Code that starts using another OpenSSL macro therefore
// needs the function beneath it listed here, with the types of OpenSSL's own declaration.
#define PD_SYSTEM_LIBRARY PD_CRYPTO_LIBRARY

// Digests, ciphers and random bytes.
PD_SYSTEM_FUNCTION(EVP_MD_CTX*, EVP_MD_CTX_new, (void), ())
PD_SYSTEM_FUNCTION(void, EVP_MD_CTX_free, (EVP_MD_CTX * c), (c))
PD_SYSTEM_FUNCTION(int, EVP_DigestInit_ex, (EVP_MD_CTX * c, const EVP_MD* t, ENGINE* e), (c, t, e))
PD_SYSTEM_FUNCTION(int, EVP_DigestUpdate, (EVP_MD_CTX * c, const void* d, size_t n), (c, d, n))
PD_SYSTEM_FUNCTION(int, EVP_DigestFinal_ex, (EVP_MD_CTX * c, unsigned char* md, unsigned int* s), (c, md, s))
PD_SYSTEM_FUNCTION(const EVP_MD*, EVP_md5, (void), ())
PD_SYSTEM_FUNCTION(const EVP_MD*, EVP_sha1, (void), ())
PD_SYSTEM_FUNCTION(const EVP_MD*, EVP_sha256, (void), ())
PD_SYSTEM_FUNCTION(EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), ())
PD_SYSTEM_FUNCTION(void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
PD_SYSTEM_FUNCTION(int, EVP_CIPHER_CTX_set_padding, (EVP_CIPHER_CTX * c, int pad), (c, pad))
PD_SYSTEM_FUNCTION(int, EVP_CipherUpdate,
                   (EVP_CIPHER_CTX * c, unsigned char* out, int* outl, const unsigned char* in, int inl),
                   (c, out, outl, in, inl))
PD_SYSTEM_FUNCTION(int, EVP_CipherFinal_ex, (EVP_CIPHER_CTX * c, unsigned char* out, int* outl), (c, out, outl))
PD_SYSTEM_FUNCTION(int, EVP_CipherInit_ex2,
                   (EVP_CIPHER_CTX * c, const EVP_CIPHER* t, const unsigned char* k, const unsigned char* iv, int enc,
                    const OSSL_PARAM* p),
                   (c, t, k, iv, enc, p))
PD_SYSTEM_FUNCTION(EVP_CIPHER*, EVP_CIPHER_fetch, (OSSL_LIB_CTX * c, const char* name, const char* props),
                   (c, name, props))
PD_SYSTEM_FUNCTION(void, EVP_PKEY_free, (EVP_PKEY * k), (k))
PD_SYSTEM_FUNCTION(int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
PD_SYSTEM_FUNCTION(void, OPENSSL_cleanse, (void* p, size_t n), (p, n))
PD_SYSTEM_FUNCTION(void, CRYPTO_free, (void* p, const char* file, int line), (p, file, line))
PD_SYSTEM_FUNCTION(void, ERR_clear_error, (void), ())
PD_SYSTEM_FUNCTION(OSSL_PROVIDER*, OSSL_PROVIDER_load, (OSSL_LIB_CTX * c, const char* name), (c, name))

// Memory streams.
PD_SYSTEM_FUNCTION(const BIO_METHOD*, BIO_s_mem, (void), ())
PD_SYSTEM_FUNCTION(BIO*, BIO_new, (const BIO_METHOD* t), (t))
PD_SYSTEM_FUNCTION(BIO*, BIO_new_mem_buf, (const void* buf, int len), (buf, len))
PD_SYSTEM_FUNCTION(int, BIO_free, (BIO * b), (b))
PD_SYSTEM_FUNCTION(long, BIO_ctrl, (BIO * b, int cmd, long larg, void* parg), (b, cmd, larg, parg))

// Stacks.
PD_SYSTEM_FUNCTION(int, OPENSSL_sk_num, (const OPENSSL_STACK* s), (s))
PD_SYSTEM_FUNCTION(void*, OPENSSL_sk_value, (const OPENSSL_STACK* s, int i), (s, i))
PD_SYSTEM_FUNCTION(void*, OPENSSL_sk_delete, (OPENSSL_STACK * s, int i), (s, i))
PD_SYSTEM_FUNCTION(void, OPENSSL_sk_pop_free, (OPENSSL_STACK * s, OPENSSL_sk_freefunc f), (s, f))

// Certificates, their names, PKCS #12 files and CMS signatures.
PD_SYSTEM_FUNCTION(void, X509_free, (X509 * x), (x))
PD_SYSTEM_FUNCTION(int, i2d_X509, (const X509* x, unsigned char** out), (x, out))
PD_SYSTEM_FUNCTION(int, X509_check_private_key, (const X509* x, const EVP_PKEY* k), (x, k))
PD_SYSTEM_FUNCTION(X509_NAME*, X509_get_subject_name, (const X509* x), (x))
PD_SYSTEM_FUNCTION(X509_NAME*, X509_get_issuer_name, (const X509* x), (x))
PD_SYSTEM_FUNCTION(int, X509_NAME_get_index_by_NID, (const X509_NAME* n, int nid, int last), (n, nid, last))
PD_SYSTEM_FUNCTION(X509_NAME_ENTRY*, X509_NAME_get_entry, (const X509_NAME* n, int loc), (n, loc))
PD_SYSTEM_FUNCTION(ASN1_STRING*, X509_NAME_ENTRY_get_data, (const X509_NAME_ENTRY* e), (e))
PD_SYSTEM_FUNCTION(int, X509_NAME_print_ex, (BIO * b, const X509_NAME* n, int indent, unsigned long flags),
                   (b, n, indent, flags))
PD_SYSTEM_FUNCTION(int, ASN1_STRING_to_UTF8, (unsigned char** out, const ASN1_STRING* in), (out, in))
PD_SYSTEM_FUNCTION(PKCS12*, d2i_PKCS12, (PKCS12 * *p, const unsigned char** in, long len), (p, in, len))
PD_SYSTEM_FUNCTION(void, PKCS12_free, (PKCS12 * p), (p))
PD_SYSTEM_FUNCTION(int, PKCS12_mac_present, (const PKCS12* p), (p))
PD_SYSTEM_FUNCTION(int, PKCS12_verify_mac, (PKCS12 * p, const char* pass, int len), (p, pass, len))
PD_SYSTEM_FUNCTION(int, PKCS12_parse,
                   (PKCS12 * p, const char* pass, EVP_PKEY** k, X509** x, STACK_OF(X509) * *ca),
                   (p, pass, k, x, ca))
PD_SYSTEM_FUNCTION(CMS_ContentInfo*, CMS_sign,
                   (X509 * x, EVP_PKEY* k, STACK_OF(X509) * certs, BIO* data, unsigned int flags),
                   (x, k, certs, data, flags))
PD_SYSTEM_FUNCTION(CMS_SignerInfo*, CMS_add1_signer,
                   (CMS_ContentInfo * c, X509* x, EVP_PKEY* k, const EVP_MD* md, unsigned int flags),
                   (c, x, k, md, flags))
PD_SYSTEM_FUNCTION(int, CMS_final, (CMS_ContentInfo * c, BIO* data, BIO* dcont, unsigned int flags),
                   (c, data, dcont, flags))
PD_SYSTEM_FUNCTION(void, CMS_ContentInfo_free, (CMS_ContentInfo * c), (c))
PD_SYSTEM_FUNCTION(int, i2d_CMS_ContentInfo, (const CMS_ContentInfo* c, unsigned char** out), (c, out))
