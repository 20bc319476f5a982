// websound IN OUT QUALITY: re-encodes one sound file (WAV, CAF, MP3, ...) as Ogg Vorbis at a
// quality from 0 (smallest) to 1 (best), for the browser build's download.
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: websound IN OUT QUALITY\n");
    return 2;
  }
  char* end = nullptr;
  double quality = std::strtod(argv[3], &end);
  if (end == argv[3] || *end || quality < 0 || quality > 1) {
    std::fprintf(stderr, "websound: QUALITY is a number from 0 to 1, not \"%s\"\n", argv[3]);
    return 2;
  }
  SF_INFO in{};
  SNDFILE* source = sf_open(argv[1], SFM_READ, &in);
  if (!source) {
    std::fprintf(stderr, "websound: cannot read %s: %s\n", argv[1], sf_strerror(nullptr));
    return 1;
  }
  SF_INFO out{};
  out.samplerate = in.samplerate;
  out.channels = in.channels;
  out.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* target = sf_open(argv[2], SFM_WRITE, &out);
  if (!target) {
    std::fprintf(stderr, "websound: cannot write %s: %s\n", argv[2], sf_strerror(nullptr));
    sf_close(source);
    return 1;
  }
  // libsndfile's Vorbis encoder takes its quality as a compression level, the other way round.
  double level = 1 - quality;
  sf_command(target, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  std::vector<float> chunk(8192 * static_cast<std::size_t>(in.channels));
  bool ok = true;
  while (sf_count_t got = sf_readf_float(source, chunk.data(), 8192))
    ok = ok && sf_writef_float(target, chunk.data(), got) == got;
  sf_close(source);
  if (sf_close(target) != 0 || !ok) {
    std::fprintf(stderr, "websound: writing %s failed\n", argv[2]);
    return 1;
  }
  return 0;
}
