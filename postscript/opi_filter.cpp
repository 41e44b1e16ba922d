// OPI substitution while a document is sent: a line layer that tells comment lines from other text,
// and the handler that follows the OPI image comments and replaces recorded placeholders.
#include "postscript/opi_filter.h"

#include <charconv>
#include <cstring>

#include "postscript/dsc_info.h"
#include "postscript/dsc_token.h"
#include "postscript/opi_image.h"
#include "postscript/ps_input_file.h"

namespace {

// The rest of text after keyword, or null when text does not start with it.
const char* After(const char* text, const char* keyword) {
    const size_t length = strlen(keyword);
    return strncmp(text, keyword, length) == 0 ? text + length : nullptr;
}

// "%f" of the C locale, whatever the process locale is.
void AppendFixed(std::string& text, double value) {
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    text.append(buffer, result.ptr);
}

// The file name inside a PostScript string: backslashes become slashes, parentheses are escaped.
void AppendPsString(std::string& text, const CString& name) {
    for (char c : name.str()) {
        if (c == '\\') c = '/';
        if (c == '(' || c == ')') text += '\\';
        text += c;
    }
}

// Images that are equal share this key.
std::string ImageKey(const COpiImage& image) {
    int numbers[3] = {image.m_width, image.m_height, image.m_rotation};
    return std::string(reinterpret_cast<const char*>(numbers), sizeof numbers) + image.m_fileName.str();
}

}  // namespace

COpiFilter::COpiFilter(CPsInputFile* input, const CDscInfo* info)
    : m_input(input),
      m_info(info),
      m_inputBuffer(std::make_unique<char[]>(kInputBlockSize)),
      m_commentLine(std::make_unique<CPsCommentLine>()) {
    m_output.reserve(2 * kChunkSize);
}

COpiFilter::~COpiFilter() = default;

BOOL COpiFilter::GetChar(char& c) {
    if (m_inputPosition >= m_inputFill) {
        m_inputPosition = 0;
        m_inputFill = m_input->Read(m_inputBuffer.get(), kInputBlockSize);
        if (m_inputFill == 0) return FALSE;
    }
    c = m_inputBuffer[m_inputPosition++];
    ++m_consumed;
    return TRUE;
}

void COpiFilter::Output(char c) {
    if (!m_skipping) m_output += c;
}

void COpiFilter::Output(const char* text, size_t length) {
    if (!m_skipping) m_output.append(text, length);
    if (m_skipNext) {
        m_skipNext = false;
        m_skipping = true;
    }
}

size_t COpiFilter::ReadChunk(const char*& chunk, size_t& length) {
    m_output.clear();
    const uint64_t consumedBefore = m_consumed;
    char c;
    while (m_output.size() < kChunkSize) {
        if (!GetChar(c)) {
            // An unterminated comment line at the end still belongs to the document.
            if (m_collecting) Output(m_commentLine->GetText(), m_commentLine->GetLength());
            m_collecting = false;
            break;
        }
        if (c == '%' && m_lineState == atLineStart) {
            m_lineState = inComment;
            m_commentLine->Start(c);
            m_collecting = true;
        } else if (c == '\r' || c == '\n') {
            if (m_collecting) {
                m_commentLine->Add(c);
                m_collecting = false;
                std::string text = FilterCommentLine(*m_commentLine);
                Output(text.data(), text.size());
            } else {
                Output(c);
            }
            m_lineState = atLineStart;
        } else if (m_collecting) {
            m_commentLine->Add(c);
            if (m_commentLine->IsFull()) {
                // Too long for a comment: the rest of the line passes as ordinary text.
                Output(m_commentLine->GetText(), m_commentLine->GetLength());
                m_collecting = false;
                m_lineState = inText;
            }
        } else {
            Output(c);
            m_lineState = inText;
        }
    }
    chunk = m_output.data();
    length = m_output.size();
    return size_t(m_consumed - consumedBefore);
}

std::string COpiFilter::FilterCommentLine(const CPsCommentLine& line) {
    const char* text = line.GetText();
    std::string result(text, size_t(line.GetLength()));
    if (const char* value = After(text + 1, "ALDImageFileName:")) {
        m_pendingImage = std::make_unique<COpiImage>(ReadDscValue(value));
    } else if (m_pendingImage && line.GetLength() >= 2) {
        if (After(text + 2, "BeginObject:")) {
            std::string substitution;
            if (SubstituteImage(substitution)) {
                result += substitution;
                m_skipNext = true;
            }
        } else if (After(text + 2, "EndObject")) {
            m_skipping = false;
            m_pendingImage.reset();
        } else {
            m_pendingImage->ParseComment(text + 1);
        }
    }
    return result;
}

BOOL COpiFilter::SubstituteImage(std::string& text) {
    if (!m_pendingImage || !m_info) return FALSE;
    if (!m_imageIndexBuilt) {
        const COpiImageList& images = m_info->m_opiImages;
        for (size_t i = 0; i < images.size(); ++i) m_imageIndex[ImageKey(images[i])].push_back(i);
        m_imageIndexBuilt = true;
    }
    auto found = m_imageIndex.find(ImageKey(*m_pendingImage));
    if (found == m_imageIndex.end()) return FALSE;
    for (size_t i : found->second) {
        const COpiImage& image = m_info->m_opiImages[i];
        if (!image.IsEqual(*m_pendingImage)) continue;
        text = "(Substituting OPI image ";
        AppendPsString(text, image.m_fileName);
        text += "\\n) print flush\r\n";
        // Top-left corner, then bottom-right corner, in PostScript orientation.
        const CDblRect& p = image.m_position;
        for (double v : {p.left, p.top, p.right, p.bottom}) {
            AppendFixed(text, v);
            text += ' ';
        }
        text += ".ZelqEraseImage\r\n";
        return TRUE;
    }
    return FALSE;
}
