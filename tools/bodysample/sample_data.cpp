#include "tools/bodysample/sample_data.h"

#include <fstream>
#include <vector>

#include "tools/bodysample/png_writer.h"
#include "tools/bodysample/sample_body.h"

namespace bodysample {
namespace {

bool writeFile(const std::string& path, const void* bytes, size_t size, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), std::streamsize(size));
  out.close();
  if (out) return true;
  *error = "cannot write " + path;
  return false;
}

}  // namespace

bool writeSampleData(const std::string& folder, std::string* error) {
  const std::string body = sampleBodyXml();
  const std::vector<uint8_t> circle = discImage(50);
  const std::vector<uint8_t> rect = rectangleImage(100, 50);
  return writeFile(folder + "/0.xml", body.data(), body.size(), error) &&
         writeFile(folder + "/circle.png", circle.data(), circle.size(), error) &&
         writeFile(folder + "/rect.png", rect.data(), rect.size(), error);
}

}  // namespace bodysample
