// The font library's home; records, loading and drawing are not written yet.
namespace gridfont {}
