// quillfen: the game executable.
int QfRunApp(int argc, char** argv);
int main(int argc, char** argv) { return QfRunApp(argc, argv); }
