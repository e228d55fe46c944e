// Whole-file writes: a new file or a replaced one is all there, nothing is left beside it, and what is not
// a plain file (or a folder that is not there) is refused with the path, leaving what was there.

#include "platform/file_write.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace qs::test {
namespace {

// These tests run WriteFileWhole and ReadFileBytes on real files in a temporary folder. Written
// content is read back through a separate stream, so checking a write does not depend on the
// reader that is also under test. Counting the folder's entries shows whether a write left
// anything extra behind. The first test is one sequence on a single file, where each write starts
// from what the last one left; the second covers targets that must be refused.
std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// The iterator also yields names that begin with a dot, so a hidden part file is counted; it does
// not go down into subfolders.
int EntriesIn(const std::filesystem::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++n;
    }
    return n;
}

TEST(FileWriteTest, AFileIsWrittenOrReplacedWholeWithNothingLeftBesideIt) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "level1-last.qsr";
    std::string error;
    ASSERT_TRUE(WriteFileWhole(file, Bytes("first run"), &error)) << error;
    EXPECT_EQ(Contents(file), "first run");
    ASSERT_TRUE(WriteFileWhole(file, Bytes("a longer second run"), &error)) << error;
    EXPECT_EQ(Contents(file), "a longer second run");
    // Going from 19 bytes to none shows that no tail of the longer content survives, and that
    // empty input still leaves a file.
    ASSERT_TRUE(WriteFileWhole(file, {}, &error)) << error;
    EXPECT_EQ(Contents(file), "");
    EXPECT_EQ(EntriesIn(dir.path()), 1) << "no hidden part file is left";

    // A write killed half way (another process's hidden file, half of it) is cleared by the next one.
    { std::ofstream(dir.path() / ".level1-last.qsr.part-999999-0") << "half a r"; }
    { std::ofstream(dir.path() / ".level2-last.qsr.part-999999-0") << "another file's"; }
    // Both part files differ only in the target name they carry, so this write has to match on
    // that name: it removes the level1 one and keeps the level2 one.
    ASSERT_TRUE(WriteFileWhole(file, Bytes("whole"), &error)) << error;
    EXPECT_EQ(Contents(file), "whole");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ".level1-last.qsr.part-999999-0"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / ".level2-last.qsr.part-999999-0")) << "not this file's";
    std::filesystem::remove(dir.path() / ".level2-last.qsr.part-999999-0");

    std::vector<uint8_t> read;
    ASSERT_TRUE(WriteFileWhole(file, Bytes("0123456789"), &error)) << error;
    // The cap is inclusive: ten bytes pass with a cap of 10 and fail with 9.
    ASSERT_TRUE(ReadFileBytes(file, 10, &read, &error)) << error;
    EXPECT_EQ(read, Bytes("0123456789"));
    EXPECT_FALSE(ReadFileBytes(file, 9, &read, &error)) << "larger than the cap";
    EXPECT_NE(error.find("more than any"), std::string::npos) << error;
}

TEST(FileWriteTest, WhatIsNotAPlainFileIsRefusedAndLeftAsItIs) {
    TempDir dir;
    std::string error;
    const std::filesystem::path folder = dir.path() / "replays";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(WriteFileWhole(folder, Bytes("run"), &error));
    EXPECT_NE(error.find("a directory, not a plain file"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    const std::filesystem::path fifo = dir.path() / "pipe.qsr";
    // Nothing holds the other end of this FIFO, so an ordinary blocking open would hang the test
    // instead of failing it; the refusal has to come before that.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(WriteFileWhole(fifo, Bytes("run"), &error));
    EXPECT_NE(error.find("a FIFO"), std::string::npos) << error;
    std::vector<uint8_t> read;
    EXPECT_FALSE(ReadFileBytes(fifo, 100, &read, &error)) << "a FIFO is never read (nor waited on)";
    EXPECT_NE(error.find("not a plain file"), std::string::npos) << error;

    const std::filesystem::path nowhere = dir.path() / "missing" / "level1-last.qsr";
    EXPECT_FALSE(WriteFileWhole(nowhere, Bytes("run"), &error));
    EXPECT_NE(error.find(nowhere.string()), std::string::npos) << error;
    // The count also shows that the refused writes left no part file here and that the missing
    // folder was not created.
    EXPECT_EQ(EntriesIn(dir.path()), 2) << "the folder and the FIFO, nothing else";
}

}  // namespace
}  // namespace qs::test
