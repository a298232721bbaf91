"""The Windows path under which Wine shows a Unix path, for the Python tests;
winpath in lib.sh does the same for the scripts. Wine shows the Unix root as
drive Z:; a string conversion spares a Wine start per path."""
import os


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")
