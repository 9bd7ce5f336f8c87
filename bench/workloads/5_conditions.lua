local c = 0
for i = 1, 1000 do for j = 1, 1000 do if j % 3 == 0 then c = c + 1 end end end
print(c)
