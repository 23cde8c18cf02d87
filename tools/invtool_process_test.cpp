// The real invtool in a temporary directory, for what only a process shows:
// a backup directory made when missing, and the question that destructive
// commands ask only on a terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tools {
namespace {

// INV_BINARY_DIR must be defined as a string literal when the test is built, so this is the path
// of the built invtool.
const std::string kInvtool = INV_BINARY_DIR "/tools/invtool";

class InvtoolProcess : public ::testing::Test {
 public:
  InvtoolProcess() {
    std::string pattern = ::testing::TempDir() + "invtool_XXXXXX";
    // mkdtemp writes the unique name over the XXXXXX in the string's own buffer, so on success
    // pattern holds the created directory's name.
    if (mkdtemp(pattern.data())) dir_ = pattern;
    std::filesystem::create_directory(dir_ + "/data");
  }
  // remove_all takes the whole tree, including the data directory, the out and err files and any
  // backup copies.
  ~InvtoolProcess() override { std::filesystem::remove_all(dir_); }

  struct Run {
    int status;
    std::string out, err;
  };
  // invtool --dir DIR/data ARGS, standard input from `input` (not a terminal).
  Run invtool(const std::string& args, const std::string& input = "/dev/null") {
    // Standard output and standard error go to files inside dir_, so each run overwrites the last
    // run's out and err before they are read back.
    std::string command = kInvtool + " --dir " + dir_ + "/data " + args + " <" + input + " >" + dir_ +
                          "/out 2>" + dir_ + "/err";
    int status = std::system(command.c_str());
    // A process ended by a signal gives -1, so a crash can never pass as exit status 0 or 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(dir_ + "/out"), read(dir_ + "/err")};
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(InvtoolProcess, BackupMakesItsDirectoryOneLevelDeep) {
  std::ofstream(dir_ + "/script") << "create CATEGORY\n";
  ASSERT_EQ(invtool("exec " + dir_ + "/script").status, 0);
  Run r = invtool("backup " + dir_ + "/copy");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/copy/CATEGORY.DAT"));
  // The backup directory is made only when its parent exists: copy sits directly in dir_, while
  // no/such needs the missing dir_/no, so that backup must fail with the path message.
  r = invtool("backup " + dir_ + "/no/such");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(dir_ + "/no/such: cannot be created: path not found"), std::string::npos) << r.err;
}

TEST_F(InvtoolProcess, RestoreWithoutATerminalWantsYes) {
  std::ofstream(dir_ + "/script") << "create CATEGORY\nassign CAT:CATEGORY \"Bolts\"\nadd CATEGORY\n";
  ASSERT_EQ(invtool("exec " + dir_ + "/script").status, 0);
  ASSERT_EQ(invtool("backup " + dir_ + "/copy").status, 0);
  // Input from /dev/null is not a terminal, so restore cannot ask its question and must refuse,
  // naming --yes.
  Run r = invtool("restore " + dir_ + "/copy", "/dev/null");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
  r = invtool("restore " + dir_ + "/copy --yes");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("CATEGORY.DAT: restored, keys rebuilt"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tools
