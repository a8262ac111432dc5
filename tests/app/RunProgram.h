#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace apptest {

// The exit code stays -1 when the program could not be started.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts the built program with `args`, its output going to files under `folder`; the process
// id, or -1 (with a test failure) when it cannot start.
inline pid_t StartProgram(const std::vector<std::string>& args,
                          const std::filesystem::path& folder) {
  const std::string outPath = (folder / "stdout.txt").string();
  const std::string errPath = (folder / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);

  std::vector<std::string> argvText = {KB_PROGRAM};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, KB_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << KB_PROGRAM << ": " << spawned;
    return -1;
  }
  return pid;
}

// Waits for a program StartProgram started and reads its output.
inline Outcome WaitForProgram(pid_t pid, const std::filesystem::path& folder) {
  Outcome outcome;
  if (pid < 0) return outcome;
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = ReadAll(folder / "stdout.txt");
  outcome.err = ReadAll(folder / "stderr.txt");
  return outcome;
}

// Runs the built program with `args`, its output captured in files under `folder`.
inline Outcome RunProgram(const std::vector<std::string>& args,
                          const std::filesystem::path& folder) {
  return WaitForProgram(StartProgram(args, folder), folder);
}

}  // namespace apptest
