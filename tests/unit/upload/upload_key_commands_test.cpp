/*
 * Drives AnswerUploadKey through a fixture that holds a client with no statistics yet, default
 * settings and an idle scheduler, and captures what each key prints. The tests pin the texts for
 * empty lists, an error line with its part count, the o switch, and the answer to keys that are
 * not commands.
 */
#include "upload/upload_key_commands.hpp"

#include <gtest/gtest.h>

#include "s3client/aws_client.hpp"

namespace {

struct KeyFixture : ::testing::Test {
  AWS client{"k", "s", ""};
  PUT_SETTINGS settings;
  PutTarget target;
  std::vector<std::string> files;
  AWS_Statistics moved;
  UploadPhaseContext context{client, settings, target, files, moved};
  CSlotScheduler scheduler{SlotSchedulerSettings{}, SlotSchedulerHooks{}};

  // Captures standard output around a single key, so each call returns only that key's text.
  std::string Answer(int key) {
    testing::internal::CaptureStdout();
    AnswerUploadKey(key, context, scheduler);
    return testing::internal::GetCapturedStdout();
  }
};

const std::string kDashes(78, '-');
const std::string kKeyLine =
    "[s=Status] [p=in Progress] [e=Errors] [w=Warnings] [k=sKipped] [d=Dupl] [o=Out]\n";

}  // namespace

TEST_F(KeyFixture, ListsSayWhenThereIsNothingToShow) {
  EXPECT_EQ(Answer('e'), "-----\nCurrently no errors.\n");
  EXPECT_EQ(Answer('w'), "-----\nCurrently no warnings.\n");
  EXPECT_EQ(Answer('k'), "-----\nCurrently no skipped files.\n");
  EXPECT_EQ(Answer('d'), "-----\nCurrently no files were duplicated instead of uploaded.\n");
  EXPECT_EQ(Answer('p'), kDashes + "\nIn Progress:\n");
  client.AddError("/f", 3, "boom", 1, 2);
  EXPECT_EQ(Answer('e'), "-----\nErrors (1):\n/f (1 of 2 parts uploaded) - boom\n");
}

TEST_F(KeyFixture, OutputSwitchTurnsStatusAndFileLinesTogether) {
  context.auto_status = false;  // -noautostatus
  // Minimal output is switched on while auto status is already off. Switching it off turns both
  // flags back on, so the two always move together whatever their starting state.
  EXPECT_EQ(Answer('o'), kDashes + "\nMinimal output is ON\n" + kKeyLine);
  EXPECT_FALSE(context.per_file_output);
  EXPECT_FALSE(context.auto_status);
  EXPECT_EQ(Answer('o'), kDashes + "\nMinimal output is OFF\n" + kKeyLine);
  EXPECT_TRUE(context.per_file_output);
  EXPECT_TRUE(context.auto_status);
}

TEST_F(KeyFixture, KeysAreTakenAsTyped) {
  // Keys are case-sensitive: S is not s, so it gets the same dashes and key legend as the unknown
  // x.
  EXPECT_EQ(Answer('S'), kDashes + "\n" + kKeyLine);
  EXPECT_EQ(Answer('x'), kDashes + "\n" + kKeyLine);
}
