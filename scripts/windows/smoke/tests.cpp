// GoogleTest and GoogleMock with threads, as Pelmora's tests use them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const std::string& line) = 0;
};

class MockSink : public Sink {
 public:
  MOCK_METHOD(void, write, (const std::string& line), (override));
};

TEST(Smoke, MockSeesTheCall) {
  MockSink sink;
  EXPECT_CALL(sink, write("采集完成")).Times(1);
  sink.write("采集完成");
}

TEST(Smoke, JthreadsStopAndJoin) {
  std::atomic<int> stopped{0};
  {
    std::vector<std::jthread> workers;
    for (int i = 0; i < 4; ++i)
      workers.emplace_back([&](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::yield();
        ++stopped;
      });
  }
  EXPECT_EQ(stopped.load(), 4);
}

}  // namespace
