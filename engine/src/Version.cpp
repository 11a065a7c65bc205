namespace eng {
const char* engineVersion() { return "0.1"; }
}  // namespace eng
