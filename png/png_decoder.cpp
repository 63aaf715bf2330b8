// The PNG decoder's home; the decoder itself is not written yet.
namespace gridfont {}
