// What only a server can do: go away, come back, stand still, and refuse.
#include <chrono>
#include <csignal>
#include <thread>

#include "automation/text.h"
#include "ordinary_user.h"
#include "stores_test_tools.h"

namespace {

using namespace stores_test;
using automation::Status;
using stores::Store;

std::string Said(Status status) {
    const auto failure = automation::Take_Error();
    EXPECT_EQ(status < 0, failure.has_value());
    return failure ? automation::To_UTF8(failure->Description) : "";
}

std::string Refusal(const std::function<void()>& action) {
    try {
        action();
        return "";
    } catch (const stores::Store_Error& error) {
        return error.what();
    }
}

class Server_Store : public ::testing::Test {
protected:
    Server_Store() { Store::Create(url); }

    // Components on the store as `user`, with some patience for the server.
    void Use_As(const std::string& user, const std::string& more = "") {
        const std::string database = url.substr(0, url.find('?')).substr(url.rfind('/', url.find('?')) + 1);
        Use(Store::Open(server.URL(database, user, more)));
        updater = Created<interfaces::UDNODES>();
        deleter = Created<interfaces::DELNODES>();
        inserter = Created<interfaces::INSNODES>();
        nodes = Created<interfaces::NODES>();
    }
    std::string Update(const automation::Variant& label = u"label") const {
        return Said(updater->Update_Node_Entry(label, u"now", u"1", u"2", u"5", u"7"));
    }
    std::string Label() const {
        return server.SQL(url,
                          "SELECT label FROM node_entry WHERE partition_id = 2 AND node_number = 7")[0][0];
    }
    // The process that serves the components.
    pid_t Backend() const {
        return std::stoi(
            server.SQL(url, "SELECT pid FROM pg_stat_activity WHERE application_name = 'style-editor' "
                            "AND datname = current_database() ORDER BY backend_start DESC")[0][0]);
    }

    Private_Server& server = Private_Server::Get();
    const std::string url = server.New_Database();
    automation::Reference<interfaces::UDNODES> updater;
    automation::Reference<interfaces::DELNODES> deleter;
    automation::Reference<interfaces::INSNODES> inserter;
    automation::Reference<interfaces::NODES> nodes;
};

TEST_F(Server_Store, Is_Connected_To_Again_When_It_Is_Back) {
    Use_As("tester");
    EXPECT_EQ(Update(u"first"), "");
    server.SQL(url, "SELECT pg_terminate_backend(" + std::to_string(Backend()) + ", 5000)");
    EXPECT_EQ(Update(u"second"), "") << "nobody has to notice";
    server.Kill();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string said = Update(u"lost");
        EXPECT_EQ(said.rfind("The store postgresql:///store_", 0), 0U) << said;
        EXPECT_NE(said.find("that the server runs"), std::string::npos) << said;
    }
    EXPECT_NE(Refusal([&] { Store::Open(url); }).find("that the server runs"), std::string::npos);
    server.Start();
    EXPECT_EQ(Label(), "second");
    EXPECT_EQ(Update(u"third"), "");
    EXPECT_EQ(Label(), "third");
}

TEST_F(Server_Store, That_Stands_Still_Is_Given_Up) {
    Use_As("tester", "&connect_timeout=2");
    EXPECT_EQ(Update(u"first"), "");
    const auto start = std::chrono::steady_clock::now();
    const pid_t backend = Backend();
    kill(backend, SIGSTOP);
    EXPECT_NE(Update(u"second").find("the server did not answer in time"), std::string::npos);
    EXPECT_EQ(Update(u"third"), "") << "on a new connection";
    kill(server.Postmaster(), SIGSTOP);
    EXPECT_NE(Refusal([&] { Store::Open(url + "&connect_timeout=2"); }), "");
    kill(server.Postmaster(), SIGCONT);
    kill(backend, SIGCONT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(Label(), "third");
}

TEST_F(Server_Store, Another_Transaction_Is_Waited_For_But_Not_For_Ever) {
    Use_As("tester", "&connect_timeout=2");
    std::jthread holder([&] {
        server.SQL(url, "BEGIN; UPDATE style_node SET hookflash = 1 WHERE partition_id = 2 AND node_number = "
                        "9; SELECT pg_sleep(2); ROLLBACK");
    });
    while (server.SQL(url, "SELECT pid FROM pg_stat_activity WHERE wait_event = 'PgSleep'").empty())
        std::this_thread::yield();
    EXPECT_NE(Update(u"waits").find("another program is using it; try again"), std::string::npos);
    holder.join();
    EXPECT_EQ(Update(u"goes on"), "");
}

TEST_F(Server_Store, Gives_The_Rights_That_The_Documentation_Names) {
    const std::string page = Bytes_Of_File(DOCS "/sharing-a-store.md");
    const auto start = page.find("```sql\n") + 7;
    server.SQL(url, "CREATE ROLE style_editors; "
                    "CREATE ROLE style_auditors; CREATE ROLE alice LOGIN IN ROLE style_editors; "
                    "CREATE ROLE bob LOGIN IN ROLE style_auditors");
    server.SQL(url, page.substr(start, page.find("```", start) - start));
    const auto insert = [&] {
        return Said(inserter->Insert_Enhanced_Detail(u"1", u"2", u"7", u"4", u"!", u"1", u"2", u"3", u"4",
                                                     u"5", u"6", u"7"));
    };
    const auto remove = [&] { return Said(deleter->Delete_Enhanced_Detail(u"1", u"2", u"7")); };
    const auto read = [&] {
        automation::Variant xml;
        return Said(nodes->Get_Style_Nodes(u"1", u"2", xml));
    };
    Use_As("alice");
    EXPECT_EQ(Update(u"of alice") + insert() + remove() + read(), "");
    EXPECT_EQ(server.SQL(url, "SELECT DISTINCT database_user FROM change_log"), (Rows{{"alice"}}));
    Use_As("bob");
    EXPECT_EQ(read(), "");
    for (const std::string& said : {Update(u"of bob"), insert(), remove()})
        EXPECT_TRUE(said.find("permission denied") != std::string::npos &&
                    said.find("administrator") != std::string::npos)
            << said;
    EXPECT_EQ(Label(), "of alice");
    for (const std::string role : {"alice", "bob"})
        for (const std::string statement :
             {"UPDATE change_log SET changed_by = ''''", "DELETE FROM change_log",
              "UPDATE store_version SET version = 9", "DROP TABLE style_node"})
            server.SQL(url,
                       "SET ROLE " + role + "; DO $$ BEGIN EXECUTE '" + statement +
                           "'; RAISE 'allowed'; EXCEPTION WHEN insufficient_privilege THEN NULL; END $$");
    Use(nullptr);
    server.SQL(
        url,
        "DROP OWNED BY style_editors, style_auditors; DROP ROLE alice, bob, style_editors, style_auditors");
}

TEST_F(Server_Store, In_Another_Encoding_Refuses_What_It_Cannot_Hold) {
    const std::string latin = server.New_Database("ENCODING 'LATIN1' TEMPLATE template0 LOCALE 'C'");
    Use(Store::Create(latin));
    updater = Created<interfaces::UDNODES>();
    EXPECT_EQ(Update(u"B\u00fcro"), "");
    EXPECT_NE(Update(u"\U0001F600").find("has no equivalent in encoding"), std::string::npos);
    const std::string label = "SELECT label FROM node_entry WHERE partition_id = 2 AND node_number = 7";
    EXPECT_EQ(server.SQL(latin, label), (Rows{{"B\u00fcro"}}));
}

TEST(Server_Addresses, Keep_Their_Passwords) {
    for (const std::string url :
         {"postgresql://me:s3cret@127.0.0.1:1/db", "postgresql://me:s3cret%zz@h/db",
          "postgresql://me:s3cret@[h/db", "postgresql://me@127.0.0.1:1/db?password=s3cret&connect_timeout=2",
          "postgres://me:s3cret@h:port/db", "postgresql://me:s3cret@127.0.0.1:1/db?connect_timeout=soon",
          "postgresql://me:s3cret@h/db?no=such"}) {
        const std::string said = Refusal([&] { Store::Open(url); });
        EXPECT_FALSE(said.empty()) << url;
        EXPECT_TRUE(said.find("s3cret") == std::string::npos && said.find('\n') == std::string::npos) << said;
    }
}

} // namespace
