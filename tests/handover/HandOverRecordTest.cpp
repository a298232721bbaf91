#include "handover/HandOverRecord.h"
#include "framework/SyncObjects.h"
#include "tests/support/MeterJson.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::unique_ptr<CORB600Json> Meas(int nStart, const char* name = "M.orb6")
{
    return MakeRecord(
        MeterJson("", "", "\"StartDateTime\":" + std::to_string(nStart) + ",\"SerialNum\":\"S-1\""),
        name);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HandOverRecord : public testing::Test {
protected:
    ScratchFolder m_scratch;
    // In a folder not yet there: the first hand-over makes it.
    const std::string m_path = m_scratch.Path() + "Tarnwell\\ORB600 Import\\HandOvers.txt";
};

// Missing at first, then written line by line; another reader sees it all.
TEST_F(HandOverRecord, WrittenAndReadBackAcrossStarts)
{
    const auto a = Meas(100), b = Meas(200);
    {
        CHandOverRecord record(m_path.c_str());
        EXPECT_EQ(0, record.Load().LastHandOver(*a));
        EXPECT_TRUE(record.Add(*a, 1000));
        EXPECT_TRUE(record.Add(*b, 2000));
        EXPECT_TRUE(record.Add(*a, 3000));
        EXPECT_TRUE(record.TakeProblem().IsEmpty());
    }
    CHandOverRecord next(m_path.c_str());
    const CORB600HandOvers handOvers = next.Load();
    EXPECT_EQ(3000, handOvers.LastHandOver(*a));
    EXPECT_EQ(2000, handOvers.LastHandOver(*b));
    EXPECT_TRUE(next.TakeProblem().IsEmpty());
}

// A damaged file reads as empty and is told once; the next hand-over starts
// it anew. A file cut short by a crash is no damage.
TEST_F(HandOverRecord, DamagedOrCutShort)
{
    const auto a = Meas(100), b = Meas(200);
    CHandOverRecord record(m_path.c_str());
    ASSERT_TRUE(record.Add(*a, 1000));
    const std::string line = ReadAll(m_path);
    {
        std::ofstream(m_path, std::ios::binary | std::ios::app) << line.substr(0, 10);
    }
    EXPECT_EQ(1000, record.Load().LastHandOver(*a));
    EXPECT_TRUE(record.TakeProblem().IsEmpty());
    ASSERT_TRUE(record.Add(*b, 2000)); // after the cut: written anew
    EXPECT_EQ(line + CORB600HandOvers::FormatLine(*b, 2000), ReadAll(m_path));

    {
        std::ofstream(m_path, std::ios::binary | std::ios::app) << "garbage\n";
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(0, record.Load().LastHandOver(*a));
        const CString problem = record.TakeProblem();
        EXPECT_EQ(i == 0, problem.str().find("damaged") != std::string::npos)
            << problem.GetString();
    }
    ASSERT_TRUE(record.Add(*b, 3000));
    EXPECT_EQ(CORB600HandOvers::FormatLine(*b, 3000), ReadAll(m_path));
}

// Where nothing can be written, each hand-over says false and tells the
// problem: a later run that loses its marks too must hear of it.
TEST_F(HandOverRecord, CannotBeWritten)
{
    const std::string blocked = m_scratch.Path() + "file";
    std::ofstream(blocked) << "a file where the folder should be";
    CHandOverRecord record((blocked + "\\HandOvers.txt").c_str());
    const auto a = Meas(100);
    for (int64_t nWhen : {1000, 2000}) {
        EXPECT_FALSE(record.Add(*a, nWhen));
        const CString problem = record.TakeProblem();
        EXPECT_NE(std::string::npos, problem.str().find("cannot be written"))
            << nWhen << ": " << problem.GetString();
        EXPECT_TRUE(record.TakeProblem().IsEmpty());
    }
}

// Two tools hand over at once, while the file passes its bound and is
// written anew: every hand-over of both is in it afterwards.
TEST_F(HandOverRecord, TwoToolsAtOnceLoseNothing)
{
    {
        CHandOverRecord first(m_path.c_str());
        ASSERT_TRUE(first.Add(*Meas(1), 1));
        CORB600HandOvers full;
        std::string text = ReadAll(m_path);
        for (size_t i = 1; i < CORB600HandOvers::kMaxLines - 50; ++i)
            text += CORB600HandOvers::FormatLine(*Meas(static_cast<int>(i) + 1), 1);
        std::ofstream(m_path, std::ios::binary) << text;
    }
    const int kEach = 150;
    std::vector<std::unique_ptr<CORB600Json>> records;
    for (int i = 0; i < 2 * kEach; ++i)
        records.push_back(Meas(100000 + i));
    auto tool = [&](int nFirst, bool& bAllWritten) {
        CHandOverRecord record(m_path.c_str());
        bAllWritten = true;
        for (int i = nFirst; i < 2 * kEach; i += 2)
            bAllWritten = record.Add(*records[static_cast<size_t>(i)], 5000 + i) && bAllWritten;
    };
    bool bEven = false, bOdd = false;
    std::thread even(tool, 0, std::ref(bEven)), odd(tool, 1, std::ref(bOdd));
    even.join();
    odd.join();
    EXPECT_TRUE(bEven);
    EXPECT_TRUE(bOdd);
    CHandOverRecord reader(m_path.c_str());
    const CORB600HandOvers handOvers = reader.Load();
    EXPECT_TRUE(reader.TakeProblem().IsEmpty());
    EXPECT_LT(handOvers.GetLineCount(), CORB600HandOvers::kMaxLines);
    for (int i = 0; i < 2 * kEach; ++i)
        EXPECT_EQ(5000 + i, handOvers.LastHandOver(*records[static_cast<size_t>(i)])) << i;
}

// A record's lock is its own: another record's holder, however long it
// holds, never makes a hand-over wait or fail; the same file under another
// letter case is the same lock.
TEST_F(HandOverRecord, ALockPerRecordFile)
{
    const std::string other = m_scratch.Path() + "Other\\HandOvers.txt";
    const CString lock = CHandOverRecord::LockName(other.c_str());
    std::string upper = other;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(lock, CHandOverRecord::LockName(upper.c_str()));
    EXPECT_NE(lock, CHandOverRecord::LockName(m_path.c_str()));

    std::promise<void> taken, done;
    std::thread holder([&] {
        CMutex mutex(FALSE, lock);
        CSingleLock held(&mutex, TRUE);
        taken.set_value();
        done.get_future().wait();
    });
    taken.get_future().wait();
    CHandOverRecord record(m_path.c_str());
    EXPECT_TRUE(record.Add(*Meas(100), 1000)) << record.TakeProblem().GetString();
    done.set_value();
    holder.join();
}

} // namespace
