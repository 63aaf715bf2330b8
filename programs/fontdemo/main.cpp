// fontdemo: not written yet; builds and ends with exit code 0.
int main() { return 0; }
