// The one host entry point the runtime's test program exports. The runtime finds it by
// name in the program's own export table, as it finds the host's in the host.
extern "C" __attribute__((visibility("default"), used)) bool ClientAPI_GetPrefUseLuna()
{
    return true;
}
