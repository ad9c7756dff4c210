/*
 * Checks the 64-bit FNV-1a hash of strings against fixed values and its continuation from an
 * earlier hash. It then checks the hash of a file's bytes, and the message and OS code reported
 * when a path cannot be read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "io/fnv.hpp"

using namespace kalder;

TEST(Fnv1a64, KnownValues) {
    EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a_64("foobar"), 0x85944171f73967e8ull);
    // Bytes are taken unsigned, and a hash continues over more input.
    EXPECT_EQ(fnv1a_64(std::string("\xff\x00", 2)), fnv1a_64(std::string(1, '\0'), fnv1a_64("\xff")));
}

TEST(Fnv1a64File, HashesTheBytesOrReportsTheIoError) {
    const std::string path = testing::TempDir() + "kalder_fnv_test.bin";
    {
        std::ofstream out(path, std::ios::binary);
        // The length 8 keeps the embedded NUL, and binary mode keeps the \r\n bytes unchanged.
        out << std::string("so\0lid\r\n", 8);
    }
    EXPECT_EQ(fnv1a_64_file(path), fnv1a_64(std::string("so\0lid\r\n", 8)));
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    // An emptied file hashes to the same value as the empty string.
    EXPECT_EQ(fnv1a_64_file(path), 0xcbf29ce484222325ull);
    std::remove(path.c_str());

    auto missing = fnv1a_64_file(path);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
    EXPECT_EQ(missing.error().os_code, 2);

    auto directory = fnv1a_64_file("/");
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error().message, "Is a directory (os error 21)");

    // An embedded NUL gives its own message with OS code 0 rather than an OS error.
    auto nul = fnv1a_64_file(std::string("/tmp/a\0b", 8));
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().message, "file name contained an unexpected NUL byte");
    EXPECT_EQ(nul.error().os_code, 0);
}
