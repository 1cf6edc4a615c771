// Code page 932 conversion, font faces and resources.
#include "platform/raster/shared.h"

#include <iconv.h>

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <cctype>
#include <cerrno>

namespace tomiro::raster {
namespace {

// An iconv descriptor that closes itself.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input; `onBad` is told how many input bytes an
  // unconvertible sequence takes and appends its stand-in.
  template <typename Out, typename OnBad>
  void run(const char* in, std::size_t inLeft, Out& out, OnBad onBad) {
    char buffer[1024];
    char* src = const_cast<char*>(in);
    while (inLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t r = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
      out.insert(out.end(), buffer, dst);
      if (r != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ: a bad or unmappable sequence; EINVAL: cut off at the end.
      const bool cutOff = errno == EINVAL;
      std::size_t skip = onBad(src, inLeft);
      if (cutOff || skip == 0 || skip > inLeft) skip = inLeft;
      src += skip;
      inLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    }
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.insert(out.end(), buffer, dst);
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence that starts with this byte (1 for a bad lead).
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  if (lead >= 0xe0) return lead <= 0xef ? 3 : 1;
  if (lead >= 0xc2) return 2;
  return 1;
}

bool isSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); }

}  // namespace

// iconv rather than Qt's ICU codec: ICU's table for this code page swaps the
// control codes 0x1A, 0x1C and 0x7F, which Windows leaves as plain ASCII.
std::string fromCp932(const platform::Bytes& bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  Converter cv("UTF-8", "CP932");
  if (!cv.ok()) {
    for (auto b : bytes) out.push_back(b < 0x80 ? static_cast<char>(b) : '?');
    return out;
  }
  cv.run(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out,
         [&out](const char* at, std::size_t left) -> std::size_t {
           out += "\xEF\xBF\xBD";
           // A lead byte with a trail that is not one takes only itself.
           const auto b = static_cast<unsigned char>(*at);
           if (isSjisLead(b) && left >= 2) {
             const auto t = static_cast<unsigned char>(at[1]);
             if ((t >= 0x40 && t <= 0x7e) || (t >= 0x80 && t <= 0xfc)) return 2;
           }
           return 1;
         });
  return out;
}

platform::Bytes toCp932(const std::string& utf8) {
  platform::Bytes out;
  out.reserve(utf8.size());
  Converter cv("CP932", "UTF-8");
  if (!cv.ok()) {
    for (char c : utf8) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    return out;
  }
  cv.run(utf8.data(), utf8.size(), out, [&out](const char* at, std::size_t) -> std::size_t {
    out.push_back('?');
    return utf8Length(static_cast<unsigned char>(*at));
  });
  return out;
}

void installFontSubstitutions() {
  QFont::insertSubstitution(QString::fromUtf8(platform::kFaceProportional),
                            QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QString::fromUtf8(platform::kFaceMonospace),
                            QStringLiteral("IPAGothic"));
}

std::string resolvedFamily(const std::string& face) {
  QFont font(QString::fromStdString(face));
  return QFontInfo(font).family().toStdString();
}

std::string resourcePath(const std::string& type, int id) {
  std::string lower;
  for (char c : type) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (lower == "wave") return ":/sounds/" + std::to_string(id) + ".wav";
  if (lower == "text") return ":/text/" + std::to_string(id) + ".txt";
  return {};
}

std::optional<platform::Bytes> loadResource(const std::string& type, int id) {
  const std::string path = resourcePath(type, id);
  if (path.empty()) return std::nullopt;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray data = file.readAll();
  return platform::Bytes(data.begin(), data.end());
}

}  // namespace tomiro::raster
