// Opening and creating stores: what is made, what is refused, and what is left behind.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "interfaces/store_records.h"
#include "stores_test_tools.h"

namespace {

using namespace stores_test;
using stores::Store;
using Reason = stores::Store_Error::Reason;

using Action = std::function<void(const std::string&)>;

const Action Open = [](const std::string& url) { Store::Open(url); };

Action Create(std::optional<int> nodes = std::nullopt) {
    return [=](const std::string& url) { Store::Create(url, nodes); };
}

void Refuses(const Action& action, const std::string& url, Reason why, const Row& parts,
             const std::string& kept_back = "\n") {
    try {
        action(url);
        ADD_FAILURE() << "not refused: " << url;
    } catch (const stores::Store_Error& error) {
        const std::string said = error.what();
        EXPECT_EQ(error.Why, why) << url << ": " << said;
        for (const std::string& part : parts)
            EXPECT_NE(said.find(part), std::string::npos) << url << ": " << said;
        for (const std::string& part : {std::string("\n"), kept_back})
            EXPECT_EQ(said.find(part), std::string::npos) << url << ": " << said;
    }
}

using Files = std::map<std::string, std::string>;

// Everything below the folder: the bytes of files, and the rest by name alone.
Files Contents(const Temporary_Folder& folder) {
    Files contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder.String()))
        contents[entry.path().lexically_relative(folder.String()).string()] =
            entry.symlink_status().type() == fs::file_type::regular ? Bytes_Of_File(entry.path()) : "";
    return contents;
}

// No file may grow beyond `bytes` from now on, as on a full disk.
void Limit_Files(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(Store_Files, What_Cannot_Be_Used_Is_Refused_Untouched) {
    const Temporary_Folder folder;
    SQL(folder / "foreign", "CREATE TABLE style_node (a TEXT); CREATE TABLE other (b TEXT)");
    Write_File(folder / "text", "NodeNumber;Label\n");
    Write_File(folder / "large", std::string(100'000, 'x'));
    const std::string real = folder / "real";
    Store::Create(URL(real));
    Write_File(folder / "damaged", Bytes_Of_File(real).substr(0, 5000));
    fs::create_symlink(real, folder / "link");
    fs::create_symlink(folder / "elsewhere", folder / "dangling");
    fs::create_directory(folder / "folder");
    const Files files{{"foreign", "something else"}, {"text", "not a database"},
                      {"large", "not a database"},   {"damaged", "malformed"},
                      {"link", "symbolic link"},     {"dangling", "symbolic link"},
                      {"folder", "no file"}};
    std::map<std::string, Row> cases;
    for (const auto& [name, said] : files)
        cases[URL(folder / name)] = {folder / name, said};
    for (const std::string url : {"", "nodes.db", "sqlite:", "mysql://host/nodes", "postgresql:nodes"})
        cases[url] = {"\"" + url + "\"", "sqlite:PATH"};
    const auto before = Contents(folder);
    for (const auto& [url, said] : cases)
        for (const Action& action : {Open, Create()})
            Refuses(action, url, Reason::Unusable, said);
    for (const Action& action : {Create(), Create(5)})
        Refuses(action, URL(real), Reason::Already_There, {real, "exists already"});
    EXPECT_TRUE(Contents(folder) == before);
    for (const auto& [change, said] : {std::pair("UPDATE store_version SET version = 4", "newer program"),
                                       {"UPDATE store_version SET version = 0", "no version"},
                                       {"UPDATE store_version SET version = 4294967297", "no version"},
                                       {"UPDATE store_version SET version = 'two'", "no version"},
                                       {"DELETE FROM store_version", "no version"}}) {
        SQL(real, change);
        Refuses(Open, URL(real), Reason::Unusable, {real, said});
    }
}

TEST(Store_Files, A_New_Store_Has_The_Narrowest_Rights) {
    const Temporary_Folder folder;
    const mode_t former = umask(0);
    Store::Create(URL(folder / "a/b/nodes.db"));
    umask(former);
    EXPECT_EQ(Contents(folder).size(), 3U);
    for (const auto& [name, mode] : {std::pair("a", 0700), {"a/b", 0700}, {"a/b/nodes.db", 0600}})
        EXPECT_EQ(fs::symlink_status(folder / name).permissions(), fs::perms(mode)) << name;
}

TEST(Store_Files, What_Cannot_Be_Opened_Or_Begun_Makes_Nothing) {
    const Temporary_Folder folder;
    Write_File(folder / "file", "x");
    for (const std::string& path : {folder / "nodes.db", folder / "no/such/folder/nodes.db"})
        Refuses(Open, URL(path), Reason::Missing, {path, "style-editor store init --store " + URL(path)});
    for (const int nodes : {-1, stores::Most_Nodes + 1})
        Refuses(Create(nodes), URL(folder / "nodes.db"), Reason::Unusable, {std::to_string(nodes), "32766"});
    for (const std::string& path : {std::string("/proc/nowhere/nodes.db"), folder / "file/nodes.db"})
        Refuses(Create(), URL(path), Reason::Unusable, {path, "cannot be created"});
    EXPECT_EQ(Contents(folder), (Files{{"file", "x"}}));
}

TEST(Store_Files, A_Creation_That_Fails_Half_Way_Leaves_Nothing) {
    for (const rlim_t bytes : {0U, 4096U, 20'000U, 1'000'000U}) {
        const Temporary_Folder folder;
        const std::string path = folder / "new/deep/nodes.db";
        Limit_Files(bytes);
        Refuses(Create(10'000), URL(path), Reason::Unusable, {path});
        Limit_Files(RLIM_INFINITY);
        EXPECT_EQ(Contents(folder), Files{}) << bytes;
    }
}

TEST(Store_Files, An_Empty_File_Is_A_Store_That_Is_Still_To_Be_Made) {
    const Temporary_Folder folder;
    const std::string path = Write_File(folder / "nodes.db", "");
    Refuses(Open, URL(path), Reason::Missing, {path, "store init"});
    EXPECT_EQ(fs::file_size(path), 0U);
    Limit_Files(20'000);
    Refuses(Create(), URL(path), Reason::Unusable, {path});
    Limit_Files(RLIM_INFINITY);
    EXPECT_TRUE(Contents(folder).size() == 1 && fs::exists(path));
    EXPECT_NO_THROW(Store::Create(URL(path)));
    EXPECT_NO_THROW(Store::Open(URL(path)));
}

TEST(Store_Files, A_Path_That_Is_Too_Long_Is_Refused_With_The_Length) {
    const Temporary_Folder folder;
    fs::path deep = folder.String();
    for (int level = 0; level < 5; ++level)
        fs::create_directory(deep /= std::string(100, 'd'));
    const std::pair<std::string, std::string> cases[] = {
        {folder / std::string(248, 'n'), "at most 247 bytes"}, {deep / "nodes.db", "at most 504 bytes"}};
    for (const auto& [path, said] : cases) {
        Refuses(Create(), URL(path), Reason::Unusable, {path, "too long", said});
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_NO_THROW(Store::Create(URL(folder / std::string(247, 'n'))));
}

TEST(Store_Files, Where_Others_May_Make_Files_None_Is_Opened) {
    const Temporary_Folder folder;
    fs::create_directory(folder / "place");
    const std::string path = folder / "place/nodes.db";
    Store::Create(URL(path));
    for (const auto& [mode, is_refused] :
         {std::pair(0777U, true), {0775U, true}, {0757U, true}, {01777U, false}, {0755U, false}}) {
        chmod((folder / "place").c_str(), mode);
        if (is_refused)
            Refuses(Open, URL(path), Reason::Unusable, {path, "chmod go-w " + folder / "place"});
        else
            EXPECT_NO_THROW(Store::Open(URL(path))) << std::oct << mode;
    }
}

// SQLite would play it back into the store.
TEST(Store_Files, What_Somebody_Else_Laid_Beside_The_File_Is_Not_Used) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give files away";
    const Temporary_Folder folder;
    const std::string path = folder / "nodes.db";
    Store::Create(URL(path));
    chmod(folder.String().c_str(), 01777);
    const auto plant = [](const std::string& companion) {
        Write_File(companion, std::string(1024, 'j'));
        ASSERT_EQ(chown(companion.c_str(), 65533, 65533), 0);
    };
    const auto store = Store::Open(URL(path));
    Use(store);
    const auto reader = Created<interfaces::CONFIG>();
    for (const char* ending : {"-journal", "-wal", "-shm"}) {
        plant(path + ending);
        Refuses(Open, URL(path), Reason::Unusable, {path + ending, "belongs to someone else"});
        fs::remove(path + ending);
    }
    plant(path + "-journal");
    automation::Variant xml;
    EXPECT_NE(Failure_Of(reader->Get_Configuration_Info(xml)), "") << "laid there after it was opened";
    EXPECT_EQ(Bytes_Of_File(path + "-journal"), std::string(1024, 'j'));
    fs::remove(path + "-journal");
    EXPECT_EQ(Failure_Of(reader->Get_Configuration_Info(xml)), "");
    Use(nullptr);
}

TEST(Store_Files, Without_Descriptors_The_Message_Says_So) {
    const Temporary_Folder folder;
    Store::Create(URL(folder / "nodes.db"));
    rlimit former{};
    getrlimit(RLIMIT_NOFILE, &former);
    const int next = dup(0);
    close(next);
    for (const rlim_t more : {0U, 1U}) {
        rlimit limit = former;
        limit.rlim_cur = static_cast<rlim_t>(next) + more;
        setrlimit(RLIMIT_NOFILE, &limit);
        Refuses(Open, URL(folder / "nodes.db"), Reason::Unusable,
                {"Too many open files", "limit of open files"});
        Refuses(Create(), URL(folder / "other.db"), Reason::Unusable, {"Too many open files"});
        setrlimit(RLIMIT_NOFILE, &former);
    }
}

class Store_At_Once : public ::testing::TestWithParam<Kind> {};
INSTANTIATE_TEST_SUITE_P(On_A, Store_At_Once, Both_Kinds, Name_Of_Kind);

TEST_P(Store_At_Once, Several_First_Starts_End_On_One_Whole_Store) {
    constexpr int programs = 8;
    for (int round = 0; round < (GetParam() == Kind::File ? 20 : 3); ++round) {
        const Temporary_Folder folder;
        const Store_Place server{GetParam()};
        const std::string url = GetParam() == Kind::File ? URL(folder / "new/deep/nodes.db") : server.URL;
        std::atomic<int> made = 0, found = 0;
        const auto start = [&] {
            try {
                Store::Create(url);
                ++made;
            } catch (const stores::Store_Error& error) {
                found += error.Why == Reason::Already_There ? 1 : 0;
                EXPECT_EQ(error.Why, Reason::Already_There) << error.what();
            }
            EXPECT_NO_THROW(Store::Open(url));
        };
        {
            std::vector<std::jthread> threads;
            for (int program = 0; program < programs; ++program)
                threads.emplace_back(start);
        }
        EXPECT_EQ(std::pair(made.load(), found.load()), std::pair(1, programs - 1));
        EXPECT_EQ(Contents(folder).size(), GetParam() == Kind::File ? 3U : 0U) << "two folders and the store";
    }
}

TEST_P(Store_At_Once, Work_Inside_Work_Is_Refused_And_Leaves_It_As_It_Is) {
    const Store_Place place{GetParam()};
    Use(Store::Create(place.URL));
    const auto first = Created<interfaces::Store_Records>(), second = Created<interfaces::Store_Records>();
    automation::Check(first->Begin(u"1", u"2", AUTOMATION_TRUE));
    for (const bool writes : {true, false}) {
        EXPECT_LT(second->Begin(u"1", u"2", writes ? AUTOMATION_TRUE : AUTOMATION_FALSE), 0);
        EXPECT_NE(automation::To_UTF8(automation::Take_Error()->Description).find("end that first"),
                  std::string::npos);
    }
    automation::Text change;
    EXPECT_NE(Failure_Of(second->Remove(1, 3)), "") << "it has no work";
    EXPECT_NE(Failure_Of(second->End(AUTOMATION_FALSE, change)), "");
    automation::Check(first->Remove(2, 9));
    automation::Check(first->End(AUTOMATION_FALSE, change));
    automation::Check(second->Begin(u"1", u"2", AUTOMATION_TRUE));
    automation::Check(second->End(AUTOMATION_TRUE, change));
    Use(nullptr);
}

TEST(Store_Addresses, Keep_Their_Secrets) {
    struct {
        std::string URL;
        Row Parts;
    } const cases[] = {
        {"postgresql://someone:s3cret@127.0.0.1:1/nodes?connect_timeout=1",
         {"postgresql://127.0.0.1:1/nodes"}},
        {"postgresql://127.0.0.1:1/nodes?user=me&password=a@s3cret&connect_timeout=1",
         {"postgresql://127.0.0.1:1/nodes"}},
        {"postgresql://me:server@127.0.0.1:1/db?connect_timeout=1",
         {"connection to server at", "postgresql://127.0.0.1:1/db"}},
        {"postgresql://me:s3/cret@127.0.0.1:1/db", {"%2F"}},
        {"postgresql://me:s3@cret@127.0.0.1:1/db", {"%40"}},
        {"postgresql://127.0.0.1?password=s3@cret", {"%40"}},
        {"postgresql://me:12?s3/cret@127.0.0.1/db", {"%3F"}},
        {"postgresql://u:s3cret", {"postgresql://"}},
        {"postgresql://me:s3cret%zz@h/db", {"%25"}},
        {"postgresql://me:s3cret@h/db?no=such", {"postgresql://"}},
        {"postgresq://me:s3cret@h/db", {"postgresq...", "sqlite:PATH"}},
        {"postgresql:me:s3cret@h/db", {"postgresql..."}},
        {"host=h password=s3cret", {"host..."}},
    };
    for (const auto& [url, parts] : cases)
        for (const char* const secret : {"s3", "cret", "***"})
            Refuses(Open, url, Reason::Unusable, parts, secret);
    const std::pair<std::string, std::string> shown[] = {
        {"postgresql://me:s3@h:5/db?connect_timeout=3&sslpassword=s3",
         "postgresql://me@h:5/db?connect_timeout=3"},
        {"postgresql://m%40e@[::1]/d%2Fb", "postgresql://m%40e@[::1]/d/b"},
        {"postgresql:///db?host=/run/pg&password=a@b", "postgresql:///db?host=/run/pg"},
        {"sqlite:a b", "sqlite:a b"}};
    Use(nullptr);
    const auto keeper = Created<interfaces::Store_Keeper>();
    for (const auto& [url, address] : shown)
        for (const std::string& location : {url, address}) {
            automation::Text result;
            automation::Check(keeper->Describe(automation::From_UTF8_Replacing(location), result));
            EXPECT_EQ(automation::To_UTF8(result.View()), address);
        }
}

} // namespace
