#include "net/http_wire.h"

#include <gtest/gtest.h>

#include <string>

#include "net/inet_url.h"
#include "qvplatform.h"

namespace {

using qvp::net::BodyDecoder;
using qvp::net::HeadReader;
using qvp::net::ResponseHead;

ResponseHead Head(const std::string& text) {
  HeadReader reader;
  reader.Feed(text.data(), text.size());
  ResponseHead head;
  EXPECT_TRUE(reader.done());
  EXPECT_TRUE(reader.Parse(&head)) << text;
  return head;
}

// Decodes a body fed in pieces of `step` bytes; answers the body and how
// many input bytes were used.
std::string Decode(BodyDecoder d, const std::string& wire, size_t step, size_t* used, bool* done) {
  std::string out;
  *used = 0;
  while (*used < wire.size() && !d.done() && !d.broken()) {
    size_t n = std::min(step, wire.size() - *used);
    size_t took = d.Feed(wire.data() + *used, n, &out);
    *used += took;
    if (took < n) break;
  }
  *done = d.done() && !d.broken();
  return out;
}

TEST(HttpWire, HeadSplitsFromBodyAndParses) {
  const std::string wire = "\r\nHTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nX-Long: a\r\n  b\r\n\r\nBODY";
  HeadReader reader;
  size_t used = reader.Feed(wire.data(), wire.size());
  ASSERT_TRUE(reader.done());
  EXPECT_EQ(wire.substr(used), "BODY");
  ResponseHead head;
  ASSERT_TRUE(reader.Parse(&head));
  EXPECT_EQ(head.version, "HTTP/1.1");
  EXPECT_EQ(head.status, 404);
  EXPECT_EQ(head.reason, "Not Found");
  ASSERT_NE(head.Find("content-type"), nullptr);
  EXPECT_EQ(*head.Find("CONTENT-TYPE"), "text/html");
  EXPECT_EQ(*head.Find("x-long"), "a b");  // a folded line continues its header
  EXPECT_EQ(head.Find("Content-Type", 1), nullptr);
  EXPECT_EQ(head.raw, "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nX-Long: a\r\n  b\r\n\r\n");

  // Bare line feeds are taken too.
  ResponseHead lf = Head("HTTP/1.0 200\nServer: x\n\n");
  EXPECT_EQ(lf.status, 200);
  EXPECT_EQ(lf.reason, "");
  EXPECT_EQ(*lf.Find("Server"), "x");

  for (const std::string bad : {"SMTP 220 ready\r\n\r\n", "HTTP/1.1 2x0 OK\r\n\r\n", "HTTP/1.1 200 OK\r\nno colon\r\n\r\n",
                                "HTTP/1.1 2000 OK\r\n\r\n"}) {
    HeadReader r;
    r.Feed(bad.data(), bad.size());
    ResponseHead h;
    EXPECT_FALSE(r.Parse(&h)) << bad;
  }
}

TEST(HttpWire, EndlessHeadIsRefused) {
  HeadReader reader;
  std::string junk(70 * 1024, 'a');
  reader.Feed(junk.data(), junk.size());
  EXPECT_TRUE(reader.done());
  EXPECT_TRUE(reader.too_long());
  ResponseHead head;
  EXPECT_FALSE(reader.Parse(&head));
}

TEST(HttpWire, ContentLengthStopsAtTheBodysEnd) {
  BodyDecoder d = BodyDecoder::For(Head("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n"), "GET");
  EXPECT_EQ(d.framing(), BodyDecoder::Framing::kLength);
  size_t used = 0;
  bool done = false;
  EXPECT_EQ(Decode(d, "helloEXTRA", 3, &used, &done), "hello");
  EXPECT_EQ(used, 5u);
  EXPECT_TRUE(done);

  BodyDecoder cut = BodyDecoder::For(Head("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n"), "GET");
  std::string out;
  cut.Feed("abc", 3, &out);
  EXPECT_FALSE(cut.EndOfStream());  // closed inside the body
  EXPECT_TRUE(cut.broken());

  BodyDecoder garbage = BodyDecoder::For(Head("HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\n"), "GET");
  EXPECT_TRUE(garbage.broken());
}

TEST(HttpWire, ChunkedInAnyPieces) {
  const std::string wire = "4\r\nWiki\r\n5;ext=1\r\npedia\r\nE\r\n in\r\n\r\nchunks.\r\n0\r\nTrailer: x\r\n\r\nNEXT";
  for (size_t step : {1u, 2u, 3u, 7u, 1000u}) {
    SCOPED_TRACE(step);
    BodyDecoder d = BodyDecoder::For(Head("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"), "GET");
    EXPECT_EQ(d.framing(), BodyDecoder::Framing::kChunked);
    size_t used = 0;
    bool done = false;
    EXPECT_EQ(Decode(d, wire, step, &used, &done), "Wikipedia in\r\n\r\nchunks.");
    EXPECT_TRUE(done);
    EXPECT_EQ(wire.substr(used), "NEXT");
  }
  for (const std::string bad : {"zz\r\n", "4\r\nWikiXX", "\r\n", "4\nWiki\n0\n\n"}) {
    BodyDecoder d = BodyDecoder::For(Head("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"), "GET");
    size_t used = 0;
    bool done = false;
    Decode(d, bad, 1, &used, &done);
    if (bad == "4\nWiki\n0\n\n") {
      EXPECT_TRUE(done) << "bare line feeds are accepted";
    } else {
      EXPECT_FALSE(done) << bad;
    }
  }
}

TEST(HttpWire, FramingByStatusAndMethod) {
  EXPECT_TRUE(BodyDecoder::For(Head("HTTP/1.1 204 No Content\r\n\r\n"), "GET").done());
  EXPECT_TRUE(BodyDecoder::For(Head("HTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n"), "GET").done());
  EXPECT_TRUE(BodyDecoder::For(Head("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n"), "HEAD").done());
  BodyDecoder until = BodyDecoder::For(Head("HTTP/1.0 200 OK\r\n\r\n"), "GET");
  EXPECT_EQ(until.framing(), BodyDecoder::Framing::kUntilClose);
  std::string out;
  until.Feed("all of it", 9, &out);
  EXPECT_TRUE(until.EndOfStream());
  EXPECT_EQ(out, "all of it");
}

TEST(HttpWire, BasicAuthorisationText) {
  EXPECT_EQ(qvp::net::Base64(""), "");
  EXPECT_EQ(qvp::net::Base64("f"), "Zg==");
  EXPECT_EQ(qvp::net::Base64("fo"), "Zm8=");
  EXPECT_EQ(qvp::net::Base64("foo"), "Zm9v");
  EXPECT_EQ(qvp::net::Base64("user:pa\xffss"), "dXNlcjpwYf9zcw==");
}

TEST(InetUrl, PartsAndTargets) {
  qvp::net::Url u;
  ASSERT_EQ(qvp::net::ParseHttpUrl("HTTPS://me:secret@Example.com:8443/a/b?q=1#frag", &u), 0u);
  EXPECT_TRUE(u.https);
  EXPECT_EQ(u.user, "me");
  EXPECT_EQ(u.password, "secret");
  EXPECT_EQ(u.host, "Example.com");
  EXPECT_EQ(u.port, 8443);
  EXPECT_EQ(u.target, "/a/b?q=1");
  EXPECT_EQ(u.HostHeader(), "Example.com:8443");
  ASSERT_EQ(qvp::net::ParseHttpUrl("http://host", &u), 0u);
  EXPECT_EQ(u.target, "/");
  EXPECT_EQ(u.port, 80);
  EXPECT_EQ(u.HostHeader(), "host");
  EXPECT_EQ(qvp::net::ParseHttpUrl("ftp://host/x", &u), static_cast<uint32_t>(ERROR_INTERNET_UNRECOGNIZED_SCHEME));
  for (const char* bad : {"host/x", "http://", "http://host:0/", "http://host:99999/", "http://host:8x/", "://x"}) {
    EXPECT_EQ(qvp::net::ParseHttpUrl(bad, &u), static_cast<uint32_t>(ERROR_INTERNET_INVALID_URL)) << bad;
  }

  qvp::net::Url base;
  ASSERT_EQ(qvp::net::ParseHttpUrl("http://user:pw@h:81/dir/page?x", &base), 0u);
  qvp::net::Url next;
  ASSERT_EQ(qvp::net::ResolveLocation(base, "other", &next), 0u);
  EXPECT_EQ(next.Text(), "http://h:81/dir/other");
  EXPECT_TRUE(next.user.empty());
  ASSERT_EQ(qvp::net::ResolveLocation(base, "/top", &next), 0u);
  EXPECT_EQ(next.Text(), "http://h:81/top");
  ASSERT_EQ(qvp::net::ResolveLocation(base, "//elsewhere/p", &next), 0u);
  EXPECT_EQ(next.Text(), "http://elsewhere/p");
  ASSERT_EQ(qvp::net::ResolveLocation(base, " https://secure:443/s ", &next), 0u);
  EXPECT_EQ(next.Text(), "https://secure/s");
}

TEST(InetUrl, CrackIntoPointersOrBuffers) {
  const char* url = "http://joe:pw@www.example.com:8080/path/file.htm?a=1%20b";
  URL_COMPONENTSA c{};
  c.dwStructSize = sizeof c;
  c.dwSchemeLength = c.dwHostNameLength = c.dwUserNameLength = c.dwPasswordLength = c.dwUrlPathLength =
      c.dwExtraInfoLength = 1;  // pointers into the text, please
  ASSERT_TRUE(InternetCrackUrlA(url, 0, 0, &c));
  EXPECT_EQ(c.nScheme, INTERNET_SCHEME_HTTP);
  EXPECT_EQ(c.nPort, 8080);
  EXPECT_EQ(std::string(c.lpszHostName, c.dwHostNameLength), "www.example.com");
  EXPECT_EQ(std::string(c.lpszUserName, c.dwUserNameLength), "joe");
  EXPECT_EQ(std::string(c.lpszPassword, c.dwPasswordLength), "pw");
  EXPECT_EQ(std::string(c.lpszUrlPath, c.dwUrlPathLength), "/path/file.htm");
  EXPECT_EQ(std::string(c.lpszExtraInfo, c.dwExtraInfoLength), "?a=1%20b");
  EXPECT_EQ(c.lpszScheme, url);

  char host[16], extra[32], small[4];
  URL_COMPONENTSA b{};
  b.dwStructSize = sizeof b;
  b.lpszHostName = host;
  b.dwHostNameLength = sizeof host;
  b.lpszExtraInfo = extra;
  b.dwExtraInfoLength = sizeof extra;
  ASSERT_TRUE(InternetCrackUrlA(url, 0, ICU_DECODE, &b));
  EXPECT_STREQ(host, "www.example.com");
  EXPECT_EQ(b.dwHostNameLength, 15u);
  EXPECT_STREQ(extra, "?a=1 b");
  EXPECT_EQ(b.lpszUrlPath, nullptr);  // not asked for
  b.lpszHostName = small;
  b.dwHostNameLength = sizeof small;
  EXPECT_FALSE(InternetCrackUrlA(url, 0, 0, &b));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(b.dwHostNameLength, 16u);

  URL_COMPONENTSA d{};
  d.dwStructSize = sizeof d;
  ASSERT_TRUE(InternetCrackUrlA("https://h", 0, 0, &d));
  EXPECT_EQ(d.nScheme, INTERNET_SCHEME_HTTPS);
  EXPECT_EQ(d.nPort, 443);
  EXPECT_FALSE(InternetCrackUrlA("not a url", 0, 0, &d));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_URL));
  d.dwStructSize = 3;
  EXPECT_FALSE(InternetCrackUrlA("http://h/", 0, 0, &d));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
