// URLs of the internet client: where each part lies in the text (for
// InternetCrackUrlA) and the parts of an http or https URL to fetch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvp::net {

// Windows' INTERNET_SCHEME values.
enum SchemeKind : int {
  kSchemeUnknown = -1,
  kSchemeFtp = 1,
  kSchemeGopher = 2,
  kSchemeHttp = 3,
  kSchemeHttps = 4,
  kSchemeFile = 5,
  kSchemeNews = 6,
  kSchemeMailto = 7,
};

struct Span {
  size_t pos = 0;
  size_t len = 0;
  std::string_view Of(std::string_view text) const { return text.substr(pos, len); }
};

// scheme://user:password@host:port/path?extra#extra
struct UrlSpans {
  Span scheme, user, password, host, path, extra;
  int scheme_kind = kSchemeUnknown;
  uint16_t port = 0;  // as written, else the scheme's default (0 when it has none)
};

// False for text that is no URL (no scheme, a bad port, no host where the
// scheme needs one).
bool SplitUrl(std::string_view url, UrlSpans* out);

// An http or https URL to fetch.
struct Url {
  bool https = false;
  std::string user, password, host;
  uint16_t port = 80;
  std::string target = "/";  // path and query, as sent in the request line

  // "host" or "host:port" when the port is not the scheme's default.
  std::string HostHeader() const;
  std::string Text() const;  // the URL again, without user and password
};

// 0, ERROR_INTERNET_INVALID_URL or ERROR_INTERNET_UNRECOGNIZED_SCHEME.
uint32_t ParseHttpUrl(std::string_view text, Url* out);

// A Location header against the URL it answered: absolute, scheme-relative,
// absolute path or relative path. 0 or an error as ParseHttpUrl.
uint32_t ResolveLocation(const Url& base, std::string_view location, Url* out);

}  // namespace qvp::net
