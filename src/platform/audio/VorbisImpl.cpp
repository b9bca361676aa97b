// The one place where the Ogg Vorbis decoder's implementation is compiled (its own
// warnings are its maintainers' business: this file is built with them off).
#include <stb_vorbis.h>
