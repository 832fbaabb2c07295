#pragma once
// The Alipay side of payments on this machine. There is no Alipay merchant
// account here, so carapp makes a development key pair at its first payment
// and keeps it in its server's state folder (or uses the merchant's key
// file); the app signs its order strings with the private half, and the
// Alipay stand-in checks them with the public half the merchant registered,
// as Alipay checks them with the key the merchant gave it.

#include "platform/foundation/Files.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace server::AlipayKeys {

// The private key as the app's merchant configuration holds it: PKCS #8,
// Base64 on one line, without the PEM marker lines.
struct DevelopmentKey {
    std::string privateKey;
};

constexpr const char* kDevelopmentKeyFile = "alipay-development-key.pem";

// A key made but not kept: the file could not be written. Nothing of it is
// left in the folder.
class NotKept : public std::runtime_error {
public:
    NotKept(const std::string& what, bool storageFull)
        : std::runtime_error(what)
        , storageFull_(storageFull)
    {
    }
    // There was no room for the file: the disk (or what this user or
    // process may write) is full.
    bool storageFull() const { return storageFull_; }

private:
    bool storageFull_;
};

// A PEM key is a few kilobytes at most: a file past this holds none.
constexpr std::uintmax_t kMostKeyFileBytes = 64 * 1024;

// Reads `fileName` from `folder`, or makes a 2048-bit RSA key and writes it
// there first (0600). In a folder of the app's (links refused), a link or a
// pipe at the name is no key: a new key takes the name, and what a link
// pointed to is left as it was. A file a person named (links followed) is
// read through a link and never replaced. Throws NotKept when the new key
// cannot be written, std::runtime_error when the file holds no key (or is
// too large or unreadable to hold one) or can be neither read nor made.
DevelopmentKey loadOrCreate(const std::filesystem::path& folder, const char* fileName = kDevelopmentKeyFile,
    platform::Files::Links links = platform::Files::Links::Refused);
// A new 2048-bit RSA key, kept nowhere.
DevelopmentKey makeKey();

// The public key (PEM) of a private key in the merchant configuration's
// form; nothing when the text holds no RSA private key.
std::optional<std::string> publicKeyOf(const std::string& privateKey);

// Whether `orderString` ends in &sign="<URL-escaped Base64>"&sign_type="RSA"
// and that is an RSA SHA-1 signature of the text before it by the holder of
// `publicKeyPem`.
bool isSignedBy(const std::string& orderString, const std::string& publicKeyPem);

using Fields = std::map<std::string, std::string>;

// What an Alipay notice signs: its non-empty fields other than "sign" and
// "sign_type", sorted by name, as name=value joined by "&".
std::string noticeContent(const Fields& notice);
// `notice` with "sign" (Base64 RSA SHA-1 of noticeContent()) and "sign_type"
// "RSA" set by the holder of `privateKey` (the merchant configuration's
// form); throws std::runtime_error when the key cannot sign.
Fields signedNotice(Fields notice, const std::string& privateKey);
// Whether `notice` carries sign_type "RSA" and a signature of its content
// by the holder of `publicKeyPem`.
bool isNoticeSignedBy(const Fields& notice, const std::string& publicKeyPem);

// The fields of an order string, key="value"&key="value"..., by key.
std::map<std::string, std::string> fieldsOf(const std::string& orderString);

}
