// The pass_persist handler snmpd runs in the tests: it serves the objects listed in a file, one
// per line as "OID ACCESS TYPE VALUE" (ACCESS "ro" or "rw"; TYPE integer, string, octet, counter,
// gauge or timeticks; octet values as hex bytes "41 00 ff"). Sets of writable objects last as
// long as the handler runs.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Object {
  bool writable = false;
  std::string type;
  std::string value;  // the number as text, or the octets themselves
};

bool isOctets(const std::string& type) {
  return type == "string" || type == "octet";
}

// Numeric OID order, so that getnext walks the objects as snmpd expects.
std::vector<unsigned long> arcsOf(const std::string& oid) {
  std::vector<unsigned long> arcs;
  std::stringstream in(oid);
  std::string part;
  while (std::getline(in, part, '.')) {
    if (!part.empty()) arcs.push_back(std::stoul(part));
  }
  return arcs;
}

struct OidLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return arcsOf(a) < arcsOf(b);
  }
};

using Objects = std::map<std::string, Object, OidLess>;

// "1.3.6" and ".1.3.6" name the same object; snmpd speaks the form with a leading ".".
std::string canonical(const std::string& oid) {
  return oid.empty() || oid[0] == '.' ? oid : "." + oid;
}

std::string unquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

std::string bytesOfHex(const std::string& hex) {
  std::string bytes;
  std::stringstream in(hex);
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<char>(std::stoul(pair, nullptr, 16)));
  return bytes;
}

std::string hexOf(const std::string& bytes) {
  std::string hex;
  char pair[4];
  for (unsigned char c : bytes) {
    std::snprintf(pair, sizeof pair, hex.empty() ? "%02x" : " %02x", c);
    hex += pair;
  }
  return hex;
}

Objects readObjects(const char* path) {
  Objects objects;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string oid, access, type, value;
    if (!(fields >> oid >> access >> type)) continue;
    std::getline(fields >> std::ws, value);
    objects[canonical(oid)] =
        Object{access == "rw", type, type == "octet" ? bytesOfHex(value) : value};
  }
  return objects;
}

// Octets that a "string" line cannot carry go out as hex.
void answer(const std::string& oid, const Object& object) {
  bool plain = object.type == "string" &&
               object.value.find_first_of(std::string("\n\r\0", 3)) == std::string::npos;
  if (!isOctets(object.type)) {
    std::cout << oid << "\n" << object.type << "\n" << object.value << "\n";
  } else if (plain) {
    std::cout << oid << "\nstring\n" << object.value << "\n";
  } else {
    std::cout << oid << "\noctet\n" << hexOf(object.value) << "\n";
  }
}

// snmpd sends "integer 42", "string "text"" or "octet "41 00 ff"".
std::string set(Objects& objects, const std::string& oid, const std::string& typeAndValue) {
  auto it = objects.find(oid);
  if (it == objects.end() || !it->second.writable) return "not-writable";
  std::string type = typeAndValue.substr(0, typeAndValue.find(' '));
  std::string value =
      typeAndValue.size() > type.size() ? unquoted(typeAndValue.substr(type.size() + 1)) : "";
  Object& object = it->second;
  if (isOctets(object.type) && isOctets(type)) {
    object.value = type == "octet" ? bytesOfHex(value) : value;
  } else if (object.type == type) {
    object.value = value;
  } else {
    return "wrong-type";
  }
  return "DONE";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vt_snmp_pass_handler OBJECTS_FILE\n";
    return 2;
  }
  Objects objects = readObjects(argv[1]);
  std::string command;
  while (std::getline(std::cin, command)) {
    if (command.empty()) continue;  // snmpd ends a set with an empty line
    if (command == "PING") {
      std::cout << "PONG" << std::endl;
      continue;
    }
    std::string oid;
    if (!std::getline(std::cin, oid)) break;
    oid = canonical(oid);
    if (command == "set") {
      std::string typeAndValue;
      if (!std::getline(std::cin, typeAndValue)) break;
      std::cout << set(objects, oid, typeAndValue) << std::endl;
      continue;
    }
    auto it = command == "get"       ? objects.find(oid)
              : command == "getnext" ? objects.upper_bound(oid)
                                     : objects.end();
    if (it == objects.end()) {
      std::cout << "NONE\n";
    } else {
      answer(it->first, it->second);
    }
    std::cout.flush();
  }
  return 0;
}
