// The fair dice: our SHA-256 and HMAC against the standard's vectors and against OpenSSL, the
// published vectors of the dice derivation, and the check of a revealed round.
#include <gtest/gtest.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <random>

#include "rules/fair_dice.h"
#include "rules/sha256.h"

namespace bs::rules {
namespace {

TEST(Sha256, StandardVectorsAndHmac) {
    EXPECT_EQ(hexText(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexText(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // At 56 bytes the message leaves no room in its 64-byte block for the end marker and the
    // 8-byte length, so the padding spills into a second block.
    EXPECT_EQ(hexText(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Fed in pieces of 1000 bytes, which is 15 blocks and 40 bytes over, so update() has to carry
    // partly filled blocks from call to call.
    Sha256 million;
    for (int i = 0; i < 1000; ++i) million.update(std::string(1000, 'a'));
    EXPECT_EQ(hexText(million.finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // RFC 4231, cases 2 and 6 (a key longer than the block).
    EXPECT_EQ(hexText(hmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The key of 131 bytes is first hashed down to 32 before it is used.
    EXPECT_EQ(hexText(hmacSha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Sha256, AgreesWithOpenSslOnEveryLength) {
    // A fixed seed gives the same data on every run, so a failure can be repeated from the size it
    // prints.
    std::mt19937 random(19);
    for (std::size_t size = 0; size < 300; ++size) {
        std::string data(size, '\0');
        for (char& c : data) c = static_cast<char>(random());
        unsigned char expected[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), expected);
        EXPECT_EQ(hexText(sha256(data)), hexText(expected, sizeof expected)) << size;

        // Key lengths run from 0 to 96, so they fall below, on and above the 64-byte block. The
        // remainder is never larger than size, so the prefix always exists.
        const std::string key = data.substr(0, size % 97);
        unsigned int length = 0;
        // With a null output pointer OpenSSL writes into a static buffer of its own. The result
        // must be used before the next HMAC call and must not be freed.
        const unsigned char* mac = HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                                        reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, &length);
        EXPECT_EQ(hexText(hmacSha256(key, data)), hexText(mac, length)) << size;
    }
}

// The vectors the README publishes, computed with Python's hashlib and hmac.
struct Vector {
    const char* seed;
    const char* commitment;
    int dice1, dice2;
};
// The order matters: other checks pick entries by index and expect the first to be the bytes 0 to
// 31 with dice 3 and 2.
constexpr Vector kVectors[] = {
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "6c86c6aac5fb24bcf5d9939cb7d7d5645ce39418f449e03b262dd4fa14b4b92b", 3, 2},
    {"0000000000000000000000000000000000000000000000000000000000000000",
     "60e05bd1b195af2f94112fa7197a5c88289058840ce7c6df9693756bc6250f55", 6, 6},
    // The first two bytes of its HMAC are 0xfc and 0xff: both are skipped.
    {"b49c751080f9b588ca857c2270f97f543195b12624d09e33135883a99b7bbb99",
     "a783c73c95a85a115725733802d18e101bf621c3bf75ffbe87e03942ec5cf8ad", 6, 5},
};

TEST(FairDice, PublishedVectors) {
    for (const Vector& v : kVectors) {
        EXPECT_EQ(commitmentOf(v.seed), v.commitment) << v.seed;
        EXPECT_EQ(diceFromSeed(v.seed), std::pair(v.dice1, v.dice2)) << v.seed;
        EXPECT_EQ(checkFairRound(v.commitment, v.seed, v.dice1, v.dice2), FairCheck::Checked);
    }
    // Writes the first vector's seed as raw bytes, to check that seedText turns them into the same
    // lower-case hex text.
    Seed counting{};
    for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(seedText(counting), kVectors[0].seed);
}

TEST(FairDice, DerivationMatchesOpenSslAndEveryFaceComes) {
    std::mt19937_64 random(7);
    // Seven slots let a face be its own index; slot 0 stays unused.
    std::array<int, 7> faces{};
    for (int n = 0; n < 2000; ++n) {
        Seed seed{};
        for (auto& b : seed) b = static_cast<std::uint8_t>(random());
        const std::string text = seedText(seed);
        unsigned int length = 0;
        // The key is the seed's hex text of 64 characters, not its 32 raw bytes, and the message
        // is the four letters without a closing zero.
        const unsigned char* mac = HMAC(EVP_sha256(), text.data(), static_cast<int>(text.size()),
                                        reinterpret_cast<const unsigned char*>("dice"), 4, nullptr, &length);
        std::vector<int> kept;
        // 252 is 42 times 6, so each face gets exactly 42 byte values; keeping 252 to 255 would
        // favour faces 1 to 4. A byte of 251 leaves 5 and gives a six, while 252 is skipped and
        // the next byte is tried.
        for (unsigned i = 0; i < length && kept.size() < 2; ++i)
            if (mac[i] < 252) kept.push_back(mac[i] % 6 + 1);
        ASSERT_EQ(kept.size(), 2u);
        const auto [d1, d2] = diceFromSeed(text);
        EXPECT_EQ(std::pair(d1, d2), std::pair(kept[0], kept[1])) << text;
        ++faces[static_cast<std::size_t>(d1)];
        ++faces[static_cast<std::size_t>(d2)];
    }
    // 4000 dice make about 667 for each face, so 500 leaves ample room for chance.
    for (int face = 1; face <= 6; ++face) EXPECT_GT(faces[static_cast<std::size_t>(face)], 500) << face;
}

TEST(FairDice, CheckNamesWhatIsWrong) {
    const Vector& v = kVectors[0];
    struct Case {
        std::string commitment, seed;
        int d1, d2;
        FairCheck expected;
    };
    // The same bytes as the first seed, in capitals. It is refused as text and not converted,
    // since the key is the text itself.
    const std::string upper = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
    // Swapped dice count as wrong, so their order matters. A foreign commitment is reported even
    // when the dice fit the seed. The last row has neither seed nor commitment and expects
    // BadSeed, so the form of the seed takes precedence.
    const Case cases[] = {
        {v.commitment, v.seed, 3, 2, FairCheck::Checked},
        {v.commitment, v.seed, 2, 3, FairCheck::WrongDice},
        {v.commitment, v.seed, 3, 3, FairCheck::WrongDice},
        {kVectors[1].commitment, v.seed, 3, 2, FairCheck::WrongCommitment},
        {v.commitment, upper, 3, 2, FairCheck::BadSeed},
        {v.commitment, std::string(v.seed).substr(2), 3, 2, FairCheck::BadSeed},
        {"", "", 3, 2, FairCheck::BadSeed},
    };
    for (const Case& c : cases) EXPECT_EQ(checkFairRound(c.commitment, c.seed, c.d1, c.d2), c.expected) << c.seed;
}

}  // namespace
}  // namespace bs::rules
