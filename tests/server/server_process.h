#pragma once
// One real zorbel-server child process for the tests that talk to it over HTTP: started with the given
// arguments (say "--port 0" to let it choose), its port read from its first line of output, killed at
// the end of its scope.
#include <sys/types.h>

#include <string>
#include <vector>

namespace Zorbel::Server::Testing {

class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args);
  ~ServerProcess();
  ServerProcess(ServerProcess&& other) noexcept : _pid(other._pid), _port(other._port) { other._pid = -1; }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // 0 when the server did not report a port.
  int Port() const { return _port; }
  // Sends the signal and waits for the process; answers its exit status.
  int Stop(int signal);

 private:
  pid_t _pid = -1;
  int _port = 0;
};

}  // namespace Zorbel::Server::Testing
