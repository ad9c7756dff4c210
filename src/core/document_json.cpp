#include "core/document_json.hpp"

#include <utility>

#include "base/expected.hpp"
#include "core/document_shape.hpp"
#include "core/ids.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/json/shape_read.hpp"
#include "core/json/shape_write.hpp"

namespace kalder {

namespace {

// The JSON text writer as the sink of the document's ids: their text form
// (a letter and digits) needs no escaping, and is short enough to be built
// without an allocation.
class DocumentJsonWriter : public JsonWriter {
public:
    using JsonWriter::JsonWriter;

    void id_key(char prefix, std::uint32_t number) { key(id_text(prefix, number)); }
    void id(char prefix, std::uint32_t number) { string(id_text(prefix, number)); }
};

// One value of type T filling the whole text (surrounding whitespace aside).
template <class T>
std::expected<T, JsonError> read_whole_text(std::string_view text) {
    JsonReader reader(text);
    T value{};
    if (!shape::read_value(reader, value) || !reader.end_of_text()) return std::unexpected(reader.error());
    return value;
}

template <class T>
std::expected<std::string, std::string> write_whole_text(const T& value) {
    std::string out;
    out.reserve(128);
    DocumentJsonWriter writer(out);
    shape::write_value(writer, value);
    if (writer.refusal()) return std::unexpected(*writer.refusal());
    return out;
}

}  // namespace

std::expected<std::string, std::string> serialize_file(const FileV1& file) { return write_whole_text(file); }

std::expected<std::uint32_t, JsonError> read_header(std::string_view text) {
    auto header = read_whole_text<JsonHeader>(text);
    if (!header) return forward_error(header);
    return header->schema_version;
}

std::expected<FileV1, JsonError> read_file_v1(std::string_view text) { return read_whole_text<FileV1>(text); }

std::expected<std::string, std::string> document_to_json_text(const Envelope& envelope) {
    return write_whole_text(envelope);
}

std::expected<Envelope, JsonError> document_from_json_text(std::string_view text) {
    return read_whole_text<Envelope>(text);
}

}  // namespace kalder
