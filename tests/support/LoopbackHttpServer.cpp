/*
 * One background thread owns all the sockets and sleeps in poll until the wake pipe, the listening
 * socket or a connection has news. Bytes from a client gather in its connection until the blank
 * line after the headers; HandleRequest then looks up the scripted answer and fills the output,
 * which the loop sends as the socket takes it. Test threads share only the maps, sets and
 * counters, under the mutex, and the stop flag. Opening a gate or stopping changes that state
 * first and then writes a byte to the pipe, since poll has no timeout.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

void SetNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The sizes are compared first because std::equal takes its length from `a` alone and would read
// past a shorter `b`. The casts keep bytes above 127 from reaching tolower as negative values,
// which it does not accept.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

// State of one client, kept in a vector local to Run and touched by the server thread only, so it
// needs no lock.
struct LoopbackHttpServer::Connection {
  int fd = -1;
  std::string input;
  std::string output;
  bool answered = false;
  bool held = false;  // keep open once the output is sent
  bool closeAfterSend = false;
  bool shutDown = false;    // output finished and write side shut; waits for the client to close
  std::string gatedTarget;  // a Gated answer waits in `gated` until this target is opened
  std::string gated;
};

LoopbackHttpServer::LoopbackHttpServer() {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  int yes = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 64) != 0)
    throw std::runtime_error("bind or listen failed on 127.0.0.1");
  // Binding to port 0 made the system choose a port, so the real number has to be read back before
  // Url can build addresses.
  socklen_t length = sizeof address;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Run accepts in a loop until accept4 fails; on a blocking socket the last call would wait there
  // and stall every other connection.
  SetNonBlocking(listenFd_);
  if (pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
  // Started last, because Run uses the listening socket and the pipe from its first pass.
  thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The flag is set before the byte is written, so the pass that the byte wakes is sure to see it.
  // The descriptors are closed only after the join, as the thread polls them until then.
  stopping_ = true;
  const char byte = 1;
  [[maybe_unused]] ssize_t written = write(wakeFds_[1], &byte, 1);
  thread_.join();
  close(wakeFds_[0]);
  close(wakeFds_[1]);
  close(listenFd_);
}

// A second call for the same target replaces the first. HandleRequest copies the answer when a
// request arrives, so replies already under way keep the old one.
void LoopbackHttpServer::Serve(std::string target, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[std::move(target)] = std::move(answer);
}

void LoopbackHttpServer::ServeRedirect(std::string target, std::string location, int status) {
  Serve(std::move(target), {status, "moved", {{"Location", std::move(location)}}});
}

void LoopbackHttpServer::Open(std::string_view target) {
  {
    std::lock_guard lock(mutex_);
    // Targets are never taken out again, so an opened gate stays open. The lock is released before
    // the wake byte is written, so the woken thread need not wait for it.
    opened_.emplace(target);
  }
  const char byte = 1;  // wakes the poll loop so that it sends what waited
  [[maybe_unused]] ssize_t written = write(wakeFds_[1], &byte, 1);
}

std::string LoopbackHttpServer::Gzip(std::string_view data) {
  z_stream stream{};
  // 15 window bits, plus 16 for the gzip wrapper.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // deflateBound gives the largest size the result can have, so a single deflate call with
  // Z_FINISH is enough; the string is then cut to the bytes really written.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

std::string LoopbackHttpServer::Url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

int LoopbackHttpServer::RequestCount(std::string_view target) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(target);
  return it == counts_.end() ? 0 : it->second;
}

int LoopbackHttpServer::TotalRequests() const {
  std::lock_guard lock(mutex_);
  return total_;
}

// Gives an empty string both when the target was never requested and when the header was absent.
// If a header was sent twice, the first one wins.
std::string LoopbackHttpServer::LastHeader(std::string_view target, std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = lastHeaders_.find(target);
  if (it == lastHeaders_.end()) return {};
  for (const auto& [key, value] : it->second)
    if (EqualsIgnoringCase(key, name)) return value;
  return {};
}

int LoopbackHttpServer::ClosedHeldConnections() const {
  std::lock_guard lock(mutex_);
  return closedHeld_;
}

// Called after each chunk received until the head is complete; without the blank line it returns
// and waits for more. Setting `answered` makes Run discard whatever the client sends later, which
// includes a request body.
void LoopbackHttpServer::HandleRequest(Connection& connection) {
  const size_t end = connection.input.find("\r\n\r\n");
  if (end == std::string::npos) return;
  connection.answered = true;

  // "GET /target HTTP/1.1", then "Name: value" lines.
  const std::string head = connection.input.substr(0, end);
  const size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t first = requestLine.find(' ');
  const size_t second = requestLine.find(' ', first + 1);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
  // position 4.
  const std::string target = requestLine.substr(first + 1, second - first - 1);
  std::vector<std::pair<std::string, std::string>> headers;
  // `at` stands on the line break before each header, hence the step of 2. The head was cut before
  // the blank line, so the last header has no break after it and `next` becomes npos, which ends
  // the loop.
  for (size_t at = lineEnd; at != std::string::npos && at < head.size();) {
    const size_t start = at + 2;
    const size_t next = head.find("\r\n", start);
    const std::string line = head.substr(start, next == std::string::npos ? next : next - start);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      size_t valueStart = line.find_first_not_of(' ', colon + 1);
      headers.emplace_back(line.substr(0, colon),
                           valueStart == std::string::npos ? "" : line.substr(valueStart));
    }
    at = next;
  }

  Answer answer{404, "no such path"};
  {
    // The request is counted even if it ends in a 404. Copying the answer here lets the reply be
    // built without holding the lock.
    std::lock_guard lock(mutex_);
    ++total_;
    ++counts_[target];
    lastHeaders_[target] = std::move(headers);
    if (auto it = answers_.find(target); it != answers_.end()) answer = it->second;
  }

  if (answer.delivery == Delivery::Silent) {
    connection.held = true;
    return;
  }
  if (answer.delivery == Delivery::Raw) {
    connection.output = answer.body;
    connection.closeAfterSend = true;
    return;
  }
  std::string response = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                         "\r\nConnection: close\r\n";
  for (const auto& [name, value] : answer.headers) response += name + ": " + value + "\r\n";
  if (answer.delivery == Delivery::Overlong) {
    // A body of 10 bytes with `extraBytes` 3 announces 7. The min stops the unsigned subtraction
    // from wrapping when `extraBytes` exceeds the body.
    const size_t announced = answer.body.size() - std::min(answer.extraBytes, answer.body.size());
    response += "Content-Length: " + std::to_string(announced) + "\r\n";
  } else if (answer.delivery != Delivery::CloseDelimited) {
    response +=
        "Content-Length: " + std::to_string(answer.body.size() + answer.missingBytes) + "\r\n";
  }
  response += "\r\n" + answer.body;
  // The check and the parking share one lock with Open: a target opened earlier falls through and
  // is sent at once, while a later Open wakes the loop, which finds the parked reply.
  if (answer.delivery == Delivery::Gated) {
    std::lock_guard lock(mutex_);
    if (!opened_.contains(target)) {
      connection.gatedTarget = target;
      connection.gated = std::move(response);
      return;
    }
  }
  connection.output = std::move(response);
  connection.held = answer.delivery == Delivery::Stalled;
  connection.closeAfterSend = !connection.held;
}

void LoopbackHttpServer::ReleaseOpened(std::vector<std::unique_ptr<Connection>>& connections) {
  std::lock_guard lock(mutex_);
  for (const auto& c : connections) {
    if (c->gated.empty() || !opened_.contains(c->gatedTarget)) continue;
    c->output = std::move(c->gated);
    // Clearing after the move guarantees an empty string, the sign that this reply was already
    // released.
    c->gated.clear();
    c->closeAfterSend = true;
  }
}

void LoopbackHttpServer::Run() {
  std::vector<std::unique_ptr<Connection>> connections;
  for (;;) {
    std::vector<pollfd> fds;
    fds.push_back({wakeFds_[0], POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    // Connection i gets entry i + 2. POLLOUT is asked for only while output waits; an idle socket
    // is nearly always writable and would make poll return at once, over and over.
    for (const auto& c : connections)
      fds.push_back({c->fd, static_cast<short>(POLLIN | (c->output.empty() ? 0 : POLLOUT)), 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) {
      char drained[64];
      while (read(wakeFds_[0], drained, sizeof drained) > 0) {
      }
      if (stopping_) break;
    }
    ReleaseOpened(connections);
    if (fds[1].revents & POLLIN) {
      for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        // New connections go to the end, after the entries polled in this pass, so the index
        // pairing below still holds; they are first polled in the next pass.
        connections.push_back(std::move(connection));
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      Connection& c = *connections[i - 2];
      bool closed = false;
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[4096];
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
          // Bytes after the answered request are read and dropped, so that the loop still gets to
          // see the client close.
          if (!c.answered) {
            c.input.append(buffer, static_cast<size_t>(n));
            HandleRequest(c);
          }
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
          closed = true;
          if (c.held) {
            std::lock_guard lock(mutex_);
            ++closedHeld_;
          }
        }
      }
      if (!closed && !c.output.empty() && (fds[i].revents & POLLOUT)) {
        // A send may take only part of the output; the rest stays for the next pass. MSG_NOSIGNAL
        // turns a write to a closed client into an error instead of a SIGPIPE that would end the
        // test program.
        const ssize_t n = send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
        if (n > 0)
          c.output.erase(0, static_cast<size_t>(n));
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
          closed = true;
      }
      // Shutting the write side (rather than closing) lets the client read everything first;
      // the connection is closed once the client closes its side.
      if (!closed && c.closeAfterSend && c.output.empty() && !c.shutDown) {
        shutdown(c.fd, SHUT_WR);
        c.shutDown = true;
      }
      if (closed) {
        close(c.fd);
        // Only marked here and erased after the loop, because erasing now would shift the
        // connections against their poll entries.
        c.fd = -1;
      }
    }
    std::erase_if(connections, [](const auto& c) { return c->fd < 0; });
  }
  // Connections still open at the stop are closed by the server and do not add to `closedHeld_`.
  for (const auto& c : connections) close(c->fd);
}

}  // namespace testsupport
