// Settings read from the real registry of the test prefix: the raw readers,
// paths below the suite's product key, and what a path too long for its
// buffer does (refused, never cut into another key).
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include "CuProductRegistry.h"
#include "MelvoxPartner.h"
#include "PartnerFixture.h"

using partnertest::RegistryScratch;

namespace {
// Stores known values through RegistryScratch and reads them back through three layers: the raw
// readers, which take a root and a full path; the product registry, which joins a subkey to the
// suite's product key; and the mode query, which reads one fixed value below that key. Tests that
// touch the product key take SharedStateLock first. The others stay below a key that carries the
// process id, so two runs at once do not meet.
std::string fnScratchKey() {
    return "Software\\Melvox Tests\\Registry " + std::to_string(GetCurrentProcessId());
}

TEST(RegistryReaders, ReadWhatIsStoredAndRefuseWhatIsNot) {
    RegistryScratch reg;
    const std::string key = fnScratchKey();
    ASSERT_TRUE(reg.setString(HKEY_CURRENT_USER, key, "Folder", "C:\\Media"));
    // The string reader is not told the size of its destination, so it must refuse this by a limit
    // of its own.
    ASSERT_TRUE(reg.setString(HKEY_CURRENT_USER, key, "Long", std::string(300, 'x')));
    ASSERT_TRUE(reg.setDword(HKEY_CURRENT_USER, key, "Wait", 7));
    ASSERT_TRUE(reg.setBinary(HKEY_CURRENT_USER, key, "Blob", {1, 2, 3, 4, 5, 6}));
    {
        // Stored with no terminator: the reader must end the text itself.
        HKEY k = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &k), ERROR_SUCCESS);
        const std::string bare(200, 'b');
        // The byte count of 200 leaves out the terminator that a REG_SZ value normally carries,
        // and the registry stores it like that.
        RegSetValueExA(k, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(bare.data()), 200);
        RegCloseKey(k);
    }
    const char* path = key.c_str();
    struct Case {
        const char* name;
        // The read is a closure so that it runs inside the loop, just before its check. Both work
        // on the shared buffers below, which must outlive the table.
        std::function<BOOL()> read;
        BOOL expected;
        std::function<void()> check;
    };
    char text[300];
    DWORD number = 0;
    BYTE blob[8];
    DWORD size = 0;
    const Case cases[] = {
        {"string", [&] { return ufnRegReadString(HKEY_CURRENT_USER, path, "Folder", text); }, TRUE,
         [&] { EXPECT_STREQ(text, "C:\\Media"); }},
        {"string stored without terminator",
         [&] {
             // Filling the buffer with 'z' makes a missing terminator show: strlen would then run
             // past the 200 stored characters.
             std::memset(text, 'z', sizeof text);
             return ufnRegReadString(HKEY_CURRENT_USER, path, "Bare", text);
         },
         TRUE, [&] { EXPECT_EQ(std::strlen(text), 200u); }},
        {"string longer than 255 bytes",
         [&] {
             // A known text beforehand proves that the refusal itself empties the destination.
             std::strcpy(text, "kept");
             return ufnRegReadString(HKEY_CURRENT_USER, path, "Long", text);
         },
         FALSE, [&] { EXPECT_STREQ(text, ""); }},
        {"number", [&] { return ufnRegReadDWORD(HKEY_CURRENT_USER, path, "Wait", &number); }, TRUE,
         [&] { EXPECT_EQ(number, 7u); }},
        {"binary",
         [&] {
             // The size goes in as the buffer's capacity, 8, and comes back as the bytes stored,
             // 6. It has to be set again before each binary read.
             size = sizeof blob;
             return ufnRegReadBinary(HKEY_CURRENT_USER, path, "Blob", blob, &size);
         },
         TRUE,
         [&] {
             EXPECT_EQ(size, 6u);
             EXPECT_EQ(blob[5], 6);
         }},
        {"binary larger than the buffer",
         [&] {
             // Six bytes do not fit in four. The size must stay 4, so a caller cannot take it for
             // the length of data it never got.
             size = 4;
             return ufnRegReadBinary(HKEY_CURRENT_USER, path, "Blob", blob, &size);
         },
         FALSE, [&] { EXPECT_EQ(size, 4u); }},
        {"missing value",
         [&] {
             // With the key there but the value missing, the text is emptied. Compare the next
             // case.
             std::strcpy(text, "kept");
             return ufnRegReadString(HKEY_CURRENT_USER, path, "Nothing", text);
         },
         FALSE, [&] { EXPECT_STREQ(text, ""); }},
        {"missing key",
         [&] {
             // When the key cannot be opened the destination is left as it was, so a caller must
             // go by the result and not by an empty text.
             std::strcpy(text, "kept");
             return ufnRegReadString(HKEY_CURRENT_USER, (key + "\\none").c_str(), "Folder", text);
         },
         FALSE, [&] { EXPECT_STREQ(text, "kept"); }},
        {"empty name", [&] { return ufnRegReadDWORD(HKEY_CURRENT_USER, path, "", &number); }, FALSE, [] {}},
        {"empty path", [&] { return ufnRegReadDWORD(HKEY_CURRENT_USER, "", "Wait", &number); }, FALSE, [] {}},
        {"null destination", [&] { return ufnRegReadString(HKEY_CURRENT_USER, path, "Folder", nullptr); },
         FALSE, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(), c.expected);
        c.check();
    }
}

TEST(ProductRegistry, ReadsBelowTheSuitesProductKeyByKind) {
    partnertest::SharedStateLock lock;
    RegistryScratch reg;
    const std::string key = partnertest::productKey() + "\\Melvox Test";
    ASSERT_TRUE(reg.setString(HKEY_CURRENT_USER, key, "Text", "value"));
    ASSERT_TRUE(reg.setDword(HKEY_CURRENT_USER, key, "Number", 42));
    ASSERT_TRUE(reg.setBinary(HKEY_CURRENT_USER, key, "Bytes", {9, 8, 7}));

    char text[256] = {};
    EXPECT_TRUE(
        ufnReadProductSetting(HKEY_CURRENT_USER, "Melvox Test", "Text", text, nullptr, MVX_SETTING_STRING));
    EXPECT_STREQ(text, "value");
    DWORD number = 0;
    EXPECT_TRUE(ufnReadProductSetting(HKEY_CURRENT_USER, "Melvox Test", "Number", &number, nullptr,
                                      MVX_SETTING_DWORD));
    EXPECT_EQ(number, 42u);
    BYTE bytes[8] = {};
    DWORD size = sizeof bytes;
    EXPECT_TRUE(
        ufnReadProductSetting(HKEY_CURRENT_USER, "Melvox Test", "Bytes", bytes, &size, MVX_SETTING_BINARY));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(bytes[2], 7);
    // Kind 2 reads nothing and reports success.
    number = 5;
    EXPECT_TRUE(ufnReadProductSetting(HKEY_CURRENT_USER, "Melvox Test", "Number", &number, nullptr, 2));
    EXPECT_EQ(number, 5u);
    // The suite's key below HKLM is another key: nothing there.
    EXPECT_FALSE(ufnReadProductSetting(HKEY_LOCAL_MACHINE, "Melvox Test", "Number", &number, nullptr,
                                       MVX_SETTING_DWORD));
    CuProductRegistry registry;
    // A fresh object already points at the product key, but below HKLM. Reading a user's setting
    // through it needs fnSetRootKey first.
    EXPECT_EQ(registry.fnGetRootKey(), HKEY_LOCAL_MACHINE);
    EXPECT_STREQ(registry.fnGetKeyPath(), partnertest::productKey().c_str());
}

TEST(ProductRegistry, PathsTooLongForTheirBuffersAreRefusedNotCut) {
    RegistryScratch reg;
    const std::string base = fnScratchKey();
    // A key whose name is what a 256-character buffer would have cut the
    // joined path to: reading through the longer path must not reach it.
    const std::string subkey(300 - base.size(), 'k');
    // The joined path is 301 characters long: base, a backslash, and a subkey that fills up to 300
    // without it. A 256-byte buffer would keep 255 of them and the terminator.
    const std::string cut = (base + "\\" + subkey).substr(0, 255);
    ASSERT_TRUE(reg.setDword(HKEY_CURRENT_USER, cut, "Value", 1));
    CuProductRegistry registry;
    registry.fnSetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.fnSetKeyPath(base.c_str()));
    DWORD value = 0;
    // A reader that cut the path would find the 1 stored above, so both the result and the
    // untouched 0 matter.
    EXPECT_FALSE(registry.fnReadDWORD("Value", &value, subkey.c_str()));
    EXPECT_EQ(value, 0u);
    // The counter-check: the stored value can be read by its own path, so the refusal above came
    // from the length and not from a missing key.
    ASSERT_TRUE(registry.fnSetKeyPath(cut.c_str()));
    EXPECT_TRUE(registry.fnReadDWORD("Value", &value)); // the same key by its own name
    EXPECT_EQ(value, 1u);

    // Key paths and names past their 260-character members leave no path.
    const std::string tooLong(300, 'p');
    // A refused path also clears the one set before. Keeping it would let later reads go on in the
    // old key as if the change had worked.
    EXPECT_FALSE(registry.fnSetKeyPath(tooLong.c_str()));
    EXPECT_STREQ(registry.fnGetKeyPath(), "");
    EXPECT_FALSE(registry.fnSetProductKeyName(tooLong.c_str()));
    EXPECT_STREQ(registry.fnGetKeyPath(), "");
    EXPECT_FALSE(registry.fnSetVersion(std::string(40, 'v').c_str()));
    EXPECT_FALSE(registry.fnSetKeyPath(nullptr));
    // The key set earlier still holds its value. This read fails only because the refused setters
    // left no path to it.
    EXPECT_FALSE(registry.fnReadDWORD("Value", &value));
}

TEST(PartnerMode, FromTheSuitesDskaValue) {
    partnertest::SharedStateLock lock;
    const std::string key = partnertest::productKey() + "\\DSKA";
    struct Case {
        const char* name;
        std::function<void(RegistryScratch&)> store;
        bool partnerMode;
    };
    const Case cases[] = {
        {"missing", [](RegistryScratch&) {}, false},
        {"DWORD 1", [&](RegistryScratch& r) { r.setDword(HKEY_CURRENT_USER, key, "CRAFTORYMODE", 1); }, true},
        {"DWORD 0", [&](RegistryScratch& r) { r.setDword(HKEY_CURRENT_USER, key, "CRAFTORYMODE", 0); },
         false},
        {"string of one character",
         [&](RegistryScratch& r) { r.setString(HKEY_CURRENT_USER, key, "CRAFTORYMODE", "1"); }, true},
        {"8 bytes: longer than the value read",
         [&](RegistryScratch& r) {
             // The first four bytes alone would read as 1. The mode must stay off because the
             // whole value does not fit a DWORD, not because of what it holds.
             r.setBinary(HKEY_CURRENT_USER, key, "CRAFTORYMODE", {1, 0, 0, 0, 1, 0, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryScratch reg;
        // Clears what an earlier case or the machine itself had there, without which "missing"
        // could see an old value.
        reg.removeNow(HKEY_CURRENT_USER, key);
        c.store(reg);
        const int mode = ulIsZYNCyMode();
        if (c.partnerMode)
            EXPECT_NE(mode, 0);
        else
            EXPECT_EQ(mode, 0);
    }
    {
        RegistryScratch reg;
        reg.setDword(HKEY_CURRENT_USER, key, "CRAFTORYMODE", 1);
        // The table accepts any non-zero mode, since the text "1" is the byte 0x31 and not the
        // number 1. A stored DWORD of 1 has to come back as exactly 1.
        EXPECT_EQ(ulIsZYNCyMode(), 1);
    }
}
} // namespace
