#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "s3client/aws_client.hpp"

// Acceleration is switched off while upload threads build request URLs: each
// URL must name one endpoint whole, never a mix. Also run under
// ThreadSanitizer.
TEST(EndpointSwitch, ReadersSeeOneEndpointOrTheOtherWhole) {
  AWS client{"k", "s", ""};
  client.SetProtocol("https://");
  client.SetEndPoint("s3.example.com");
  const std::string plain = "https://b.s3.example.com/";
  const std::string accelerated = std::string("https://b.") + kAccelerateEndPoint + "/";
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::string url = client.GetBucketURL("b");
        if (url != plain && url != accelerated) ++bad;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    client.EnableAccelerate();
    client.DisableAccelerate();
  }
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(client.GetEndPoint(), "s3.example.com");
}
