#pragma once
// Raw loopback sockets for tests of what the app does when a host behaves
// unlike the fake server: silent, hanging up, or streaming without end.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace loopback {

// A TCP socket bound to 127.0.0.1 on a port the kernel chose, not yet
// listening; sets `port` to that port and returns the socket.
inline int bindAnyPort(int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}
