// Opening and creating stores: what is made, what is refused, and what is left behind.
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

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
    for (const auto& [change, said] : {std::pair("UPDATE store_version SET version = 3", "newer program"),
                                       {"UPDATE store_version SET version = 0", "no version"},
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

TEST(Store_Files, A_Server_Out_Of_Reach_Is_Named_Without_Its_Password) {
    const std::string url = "postgresql://someone:secret@127.0.0.1:1/nodes?connect_timeout=1";
    Refuses(Open, url, Reason::Unusable, {"postgresql://127.0.0.1:1/nodes"}, "secret");
}

} // namespace
