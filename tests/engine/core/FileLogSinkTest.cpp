#include "engine/core/FileLogSink.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

// A full disk, as a file-size limit in a child process whose standard error is a pipe (which
// the limit does not reach): the first line that cannot be written is told there, once.
TEST(FileLogSinkTest, ALogFileThatCannotBeWrittenIsToldOnceOnStandardError) {
  testsupport::TempFolder temp;
  const auto file = temp.path() / "knucklebout.log";
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDERR_FILENO);
    std::signal(SIGXFSZ, SIG_IGN);
    engine::FileLogSink sink(file);
    sink.Write(engine::LogLevel::Info, "fits");
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 20;
    setrlimit(RLIMIT_FSIZE, &limit);
    for (int i = 0; i < 5; ++i)
      sink.Write(engine::LogLevel::Warning, "does not fit, line " + std::to_string(i));
    _exit(sink.IsOpen() ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(said, "knucklebout: cannot write the log file " + file.string() +
                      " (File too large); its lines are lost\n");
}

}  // namespace
