// The page only ever reads sounds, but libsndfile can also write Ogg Vorbis, and its one call
// into the encoder would pull in the encoder's tables: a third of a megabyte of download. This
// stands in for that call, so writing Vorbis in the page fails as the encoder fails for a
// setting it cannot meet, and reading is untouched.
#include <vorbis/codec.h>

extern "C" int vorbis_encode_init_vbr(vorbis_info*, long, long, float) { return OV_EIMPL; }
