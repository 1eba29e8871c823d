/*
 * Three exception types under one base, so a single catch of RuntimeException takes them all. The
 * virtual ClassName still gives the thrown type's own name, and what() carries the message.
 */
#pragma once

#include <stdexcept>
#include <string>

// The faults the framework raises; guarded operations catch them and report them by name.
class RuntimeException : public std::runtime_error {
public:
  explicit RuntimeException(const std::string& message = {}) : std::runtime_error(message) {}
  // A subclass without its own override would be reported under this name.
  virtual const char* ClassName() const { return "RuntimeException"; }
};

class NilObjectException : public RuntimeException {
public:
  explicit NilObjectException(const std::string& message = "nil object") : RuntimeException(message) {}
  const char* ClassName() const override { return "NilObjectException"; }
};

class OutOfBoundsException : public RuntimeException {
public:
  explicit OutOfBoundsException(const std::string& message = "index out of bounds") : RuntimeException(message) {}
  const char* ClassName() const override { return "OutOfBoundsException"; }
};
