/*
 * Relays bytes between loopback clients and a server, holding each chunk until a manual clock
 * reaches its due time. Accept makes a Link per client, connects its second socket to the server
 * and starts a read loop each way. Reads only queue chunks; Release moves the clock and starts
 * writing those that are due. Socket handlers run only while the io_context runs, so a test has to
 * drive that as well as call Release.
 */
#include "tests/online/TestProxy.h"

#include <algorithm>
#include <boost/asio/write.hpp>

namespace testsupport {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// One client's connection: two sockets and a queue of held chunks each way.
struct TestProxy::Link : std::enable_shared_from_this<Link> {
  struct Chunk {
    int64_t due;
    std::vector<uint8_t> bytes;
  };
  struct Way {
    tcp::socket* from;
    tcp::socket* to;
    std::array<uint8_t, 8192> buffer{};
    std::deque<Chunk> held;
    // True while an async_write is outstanding, since two overlapping ones on a socket could mix
    // their bytes.
    bool writing = false;
    int64_t lastDue = 0;
  };

  Link(net::io_context& io, TestProxy& proxy) : proxy(proxy), client(io), server(io) {
    ways[0].from = &client;
    ways[0].to = &server;
    ways[1].from = &server;
    ways[1].to = &client;
  }

  void Read(int w) {
    Way& way = ways[w];
    way.from->async_read_some(net::buffer(way.buffer), [self = shared_from_this(), w](
                                                           boost::system::error_code error,
                                                           size_t n) {
      if (error) return self->Close();
      Way& way = self->ways[w];
      TestProxy& p = self->proxy;
      // The modulus is one more than the jitter, so both ends can occur: a jitter of 20 gives 0 to
      // 20.
      const int64_t jitter =
          p.jitter_ > 0 ? static_cast<int64_t>(p.random_() % static_cast<uint32_t>(p.jitter_ + 1))
                        : 0;
      // Bytes of one connection stay in order: a chunk is never due before the one ahead.
      const int64_t due = std::max(way.lastDue, p.now_ + p.delay_ + jitter);
      // With a delay of 50, a chunk read at 100 with jitter 20 is due at 170; one read at 110 with
      // jitter 0 would be due at 160 and is raised to 170.
      way.lastDue = due;
      // The bytes are copied out because the next Read fills the same buffer.
      way.held.push_back({due, std::vector<uint8_t>(way.buffer.begin(), way.buffer.begin() + n)});
      self->Read(w);
    });
  }

  void Flush(int64_t now) {
    for (int w = 0; w < 2; ++w) Write(w, now);
  }

  void Write(int w, int64_t now) {
    Way& way = ways[w];
    if (closed || way.writing || way.held.empty() || way.held.front().due > now) return;
    way.writing = true;
    // The chunk stays at the front of the queue until the write ends, as the write only refers to
    // its bytes; pushing onto a deque's back does not move them.
    net::async_write(*way.to, net::buffer(way.held.front().bytes),
                     [self = shared_from_this(), w](boost::system::error_code error, size_t) {
                       Way& way = self->ways[w];
                       way.writing = false;
                       if (error) return self->Close();
                       way.held.pop_front();
                       // Goes on with the proxy's present clock, so chunks that fell due during
                       // this write follow without another Release.
                       self->Write(w, self->proxy.now_);
                     });
  }

  // Closing cancels the pending operations, whose handlers then call Close again; the flag makes
  // that harmless and stops further writes.
  void Close() {
    if (closed) return;
    closed = true;
    boost::system::error_code ignored;
    client.close(ignored);
    server.close(ignored);
  }

  TestProxy& proxy;
  tcp::socket client, server;
  std::array<Way, 2> ways;
  bool closed = false;
};

// Port 0 lets the system pick a free port, which port() reads back.
TestProxy::TestProxy(net::io_context& io, uint16_t serverPort, int64_t delayMs, int64_t jitterMs,
                     uint32_t seed)
    : io_(io),
      acceptor_(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)),
      serverPort_(serverPort),
      delay_(delayMs),
      jitter_(jitterMs),
      random_(seed) {
  Accept();
}

TestProxy::~TestProxy() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
  for (auto& link : links_) link->Close();
}

void TestProxy::Accept() {
  auto link = std::make_shared<Link>(io_, *this);
  acceptor_.async_accept(link->client, [this, link](boost::system::error_code error) {
    if (error) return;
    // Listed before the server connection is up, so that DropAll reaches a link still connecting.
    links_.push_back(link);
    link->server.async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), serverPort_),
                               [link](boost::system::error_code error) {
                                 if (error) return link->Close();
                                 boost::system::error_code ignored;
                                 link->client.set_option(tcp::no_delay(true), ignored);
                                 link->server.set_option(tcp::no_delay(true), ignored);
                                 link->Read(0);
                                 link->Read(1);
                               });
    Accept();
  });
}

void TestProxy::Release(int64_t now) {
  now_ = now;
  // Handlers still pending hold their own pointer to the link, so it lives until they have run.
  std::erase_if(links_, [](const std::shared_ptr<Link>& link) { return link->closed; });
  for (auto& link : links_) link->Flush(now);
}

void TestProxy::DropAll() {
  for (auto& link : links_) {
    if (!link->closed) ++dropped_;
    link->Close();
  }
}

}  // namespace testsupport
