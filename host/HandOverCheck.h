// The stand-in host's side of a measurement's hand-over: takes the files the
// tool offers while a host command is handled, checks them, optionally keeps
// copies, and says in one line what it found.
#pragma once

#include <map>
#include <string>

class CHandOverCheck {
public:
    // Copies go to this folder when it is not empty.
    void SetSaveFolder(const std::string& folder);

    // Each must run inside the command's message: the tool deletes the files
    // as soon as it returns. The result is the line for the record.
    std::string OnFileFirst(int slot);
    std::string OnRawAxis(int slot);
    std::string OnFileLast(int slot);
    void OnAbort(int slot);

private:
    struct SlotState {
        std::string keptName; // empty until a valid file was seen
        bool valid = false;
        int number = 0; // of the saved copies; 0 before the first
        int axis = 0;   // signal files since the last file-first
    };

    std::string SavePath(const std::string& name) const;
    void Save(const std::string& name, const void* data, size_t size) const;

    std::string m_saveFolder;
    int m_lastNumber = 0;
    std::map<int, SlotState> m_slots;
};
