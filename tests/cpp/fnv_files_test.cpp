/*
 * Checks that hashing a list of paths at once gives, for each path in order, what hashing that
 * path alone gives, whether a hash or an error. It covers a repeated path and a very long list.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/fnv.hpp"
#include "io/fnv_files.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

class HashManyFiles : public TempDirTest {
protected:
    std::string file_of_size(std::size_t size) {
        std::string bytes;
        // Each byte depends on both position and size, so files of different sizes differ
        // throughout; the modulus keeps every value below 251.
        for (std::size_t k = 0; k < size; ++k) bytes.push_back(static_cast<char>((k * 7919 + size) % 251));
        const std::string path = dir + "/f" + std::to_string(size);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is hashed. A given size always rewrites the same file with the same bytes.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

}  // namespace

TEST_F(HashManyFiles, EachResultIsTheOneFileHashOfItsPath) {
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sizes around the read chunk and the lanes running out at different
    // points; failures between and beside readable files; one file twice.
    std::vector<std::string> paths = {
        file_of_size(0),      file_of_size(1),       dir + "/missing", file_of_size(65535),
        file_of_size(65536),  "/dev/zero",           file_of_size(65537), fifo,
        file_of_size(200003), dir,                   file_of_size(3),   file_of_size(131072),
        file_of_size(1),      file_of_size(70000),   file_of_size(0),
    };
    const auto results = fnv1a_64_files(paths);
    ASSERT_EQ(results.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(results[i], fnv1a_64_file(paths[i])) << paths[i];
    EXPECT_EQ(fnv1a_64_files({}).size(), 0u);
}

TEST_F(HashManyFiles, ALongRunOfEmptyAndMissingFilesIsWalkedWithoutRecursion) {
    const std::vector<std::string> paths(200000, file_of_size(0));
    std::vector<std::string> mixed = paths;
    mixed.insert(mixed.end(), 200000, dir + "/missing");
    mixed.push_back(file_of_size(5));
    const auto results = fnv1a_64_files(mixed);
    EXPECT_EQ(results.front(), FNV1A_64_OFFSET_BASIS);
    // Index 300000 falls among the missing paths, which start at 200000, so it holds an error.
    EXPECT_FALSE(results[300000]);
    EXPECT_EQ(results.back(), fnv1a_64_file(mixed.back()));
}
