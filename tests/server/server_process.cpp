/*
 * Starts a child with fork and exec, then blocks until its first output line or the end of the
 * pipe, so the port is settled when the constructor returns. Stop signals the child and reaps it.
 */
#include "server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Zorbel::Server::Testing {

ServerProcess::ServerProcess(std::vector<std::string> args) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  _pid = fork();
  if (_pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string binary = std::string(ZORBEL_BINARY_DIR) + "/app/zorbel-server";
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // The parent's copy of the write end must go, or fgets would never see the end of the pipe when
  // the child dies silent.
  close(out[1]);
  FILE* stream = fdopen(out[0], "r");
  char line[256] = {};
  if (stream && std::fgets(line, sizeof line, stream)) {
    const char* colon = std::strrchr(line, ':');
    if (colon) _port = std::atoi(colon + 1);
  }
  if (stream) std::fclose(stream);
}

ServerProcess::~ServerProcess() { Stop(SIGKILL); }

int ServerProcess::Stop(int signal) {
  if (_pid <= 0) return -1;
  kill(_pid, signal);
  int status = 0;
  waitpid(_pid, &status, 0);
  // The child is reaped, so a later Stop, the destructor's included, returns -1 and signals
  // nothing.
  _pid = -1;
  return status;
}

}  // namespace Zorbel::Server::Testing
